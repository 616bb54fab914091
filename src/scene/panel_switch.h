#pragma once
// A HUD button's way to open or close a modal panel (the teleport choice, the shop, the
// connection warning) without a handler of its own in the controller.
//
// Scene wiring: on any object; `panel` is the panel; buttons call Open, Close or Toggle.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace ew {

class PanelSwitch : public Behaviour {
public:
    Ref<GameObject> panel;

    void Open() { Set(true); }
    void Close() { Set(false); }
    void Toggle() { Set(!(panel && panel->activeSelf())); }

    static void Reflect(TypeBuilder<PanelSwitch>& t);

private:
    void Set(bool on);
};

}  // namespace ew
