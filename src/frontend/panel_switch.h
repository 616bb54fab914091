#pragma once
// A button's way to open, close or toggle one panel (the gift, music and warning panels),
// with the click.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace ew {

class PanelSwitch : public Behaviour {
public:
    Ref<GameObject> panel;

    void Show();
    void Hide();
    void Toggle();
    static void Reflect(TypeBuilder<PanelSwitch>& t);
};

}  // namespace ew
