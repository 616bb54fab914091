#pragma once
// EventTrigger: hands pointer events of its object to scene bindings and to code listeners
// (the steering wheel, pedals bound to press and release). Like every handler it claims the
// events for its object, so controls below it in the hierarchy do not see them.
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/ui/pointer_event_data.h"

namespace ew {

enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16
};

struct EventTriggerEntry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    EventBinding callback;
    static void Reflect(TypeBuilder<EventTriggerEntry>& t);
};

class EventTrigger : public Behaviour, public IPointerHandler {
public:
    std::vector<EventTriggerEntry> triggers;
    using Listener = std::function<void(PointerEventData&)>;
    void AddListener(EventTriggerType type, Listener fn);
    void RemoveAllListeners() { listeners_.clear(); }

    unsigned HandledPointerEvents() const override { return kAllPointerEvents; }
    void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override {
        Fire(EventTriggerType::InitializePotentialDrag, e);
    }
    void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }
    static void Reflect(TypeBuilder<EventTrigger>& t);

private:
    void Fire(EventTriggerType type, PointerEventData& e);
    std::vector<std::pair<EventTriggerType, Listener>> listeners_;
};

}  // namespace ew
