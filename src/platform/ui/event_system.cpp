/*
 * Publishes the enabled instance on the UI system and passes pointer queries on to it; with no UI
 * system, the lookup gives null and the query false.
 */
#include "platform/ui/event_system.h"

#include "platform/core/reflect.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

namespace ew {

EventSystem* EventSystem::current() {
    UiSystem* ui = UiSystem::Current();
    return ui ? ui->eventSystem.get() : nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    UiSystem* ui = UiSystem::Current();
    return ui && ui->IsPointerOverGameObject(pointerId);
}

void EventSystem::OnEnable() {
    UiSystem& ui = UiSystem::Install(World::Get());
    ui.eventSystem = this;
    // Copied on enabling; this class does not pass on later changes to the field.
    ui.dragThreshold = pixelDragThreshold;
}

void EventSystem::OnDisable() {
    // A component enabled later may have taken the slot, and it keeps it.
    if (UiSystem* ui = UiSystem::Current(); ui && ui->eventSystem.get() == this) ui->eventSystem = nullptr;
}

void EventSystem::Reflect(TypeBuilder<EventSystem>& t) {
    t.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

}  // namespace ew
