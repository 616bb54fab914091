#pragma once
// What a pointer (a finger, or the mouse as touch 0) tells the control it acts on.
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace ew {

struct PointerEventData {
    int pointerId = 0;       // the touch's finger id
    Vector2 position{0, 0};  // screen pixels, y up
    Vector2 delta{0, 0};     // movement since the last frame
    Vector2 pressPosition{0, 0};
    Ref<GameObject> pointerPress;  // the object that took the press
    Ref<GameObject> pointerDrag;   // the object that takes drags
    Ref<GameObject> pointerEnter;  // the topmost UI object under the pointer now
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;  // a slider turns it off: it follows from the first pixel
    bool used = false;
    int clickCount = 0;
    void Use() { used = true; }
};

// What a component does with pointers; the event system finds the nearest object up the
// hierarchy whose enabled components handle the event and delivers it to them.
enum PointerEventMask : unsigned {
    kPointerDown = 1,
    kPointerUp = 2,
    kPointerClick = 4,
    kInitializePotentialDrag = 8,
    kBeginDrag = 16,
    kDrag = 32,
    kEndDrag = 64,
    kAllPointerEvents = 127,
};

class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual unsigned HandledPointerEvents() const = 0;
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    virtual void OnInitializePotentialDrag(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}
};

}  // namespace ew
