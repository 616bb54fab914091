/*
 * Shows or hides the wired panel through one setter that Open, Close and Toggle share.
 */
#include "scene/panel_switch.h"

#include "scene/snd_player.h"

namespace ew {

void PanelSwitch::Set(bool on) {
    if (panel) panel->SetActive(on);
    // The click sounds even when no panel is wired.
    SndPlayer::playClick();
}

void PanelSwitch::Reflect(TypeBuilder<PanelSwitch>& t) {
    t.Field("panel", &PanelSwitch::panel)
        .Method("Open", &PanelSwitch::Open)
        .Method("Close", &PanelSwitch::Close)
        .Method("Toggle", &PanelSwitch::Toggle);
}

}  // namespace ew
