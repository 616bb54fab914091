#pragma once
// EventSystem: the scene's handle on pointer state. The UI system handles pointers whether or
// not a scene has one; game code finds it through EventSystem::current() to ask whether a
// pointer is over a control.
#include "platform/core/component.h"

namespace ew {

template <class T>
class TypeBuilder;

class EventSystem : public Behaviour {
public:
    int pixelDragThreshold = 10;  // pixels a pointer moves before a drag starts

    static EventSystem* current();  // the last enabled one in the current world, or null
    // pointerId -1 is the mouse; 0, 1, 2 ... are touches (the mouse held down is touch 0
    // without a touch screen). True over any element that catches pointers, and for a
    // pointer held since it went down on one.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<EventSystem>& t);
};

}  // namespace ew
