/*
 * Dispatches a pointer event to the matching trigger entries first and then to the code listeners,
 * each in stored order; only the listeners receive the event data.
 */
#include "platform/ui/event_trigger.h"

namespace ew {

void EventTriggerEntry::Reflect(TypeBuilder<EventTriggerEntry>& t) {
    t.Field("eventID", &EventTriggerEntry::eventID).Field("callback", &EventTriggerEntry::callback);
}

void EventTrigger::AddListener(EventTriggerType type, Listener fn) {
    listeners_.emplace_back(type, std::move(fn));
}

void EventTrigger::Fire(EventTriggerType type, PointerEventData& e) {
    // Index loops: a handler may add listeners or entries while we run.
    for (size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i].eventID == type) {
            // Invoked from a copy, because a handler that adds entries can move the vector's
            // storage.
            EventBinding b = triggers[i].callback;
            b.Invoke();
        }
    for (size_t i = 0; i < listeners_.size(); ++i)
        if (listeners_[i].first == type) {
            // The copy also outlives a listener that calls RemoveAllListeners, after which the
            // loop ends.
            Listener fn = listeners_[i].second;
            fn(e);
        }
}

void EventTrigger::Reflect(TypeBuilder<EventTrigger>& t) {
    t.Field("triggers", &EventTrigger::triggers);
}

}  // namespace ew
