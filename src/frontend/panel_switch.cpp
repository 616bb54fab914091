/*
 * Switches one panel and plays the click even when no panel is assigned, so the button still
 * responds audibly.
 */
#include "frontend/panel_switch.h"

#include "common/snd_player.h"

namespace ew {

void PanelSwitch::Show() {
    if (panel) panel->SetActive(true);
    SndPlayer::playClick();
}

void PanelSwitch::Hide() {
    if (panel) panel->SetActive(false);
    SndPlayer::playClick();
}

void PanelSwitch::Toggle() {
    // Reads the panel's own active flag, so panels changed elsewhere still toggle correctly.
    if (panel) panel->SetActive(!panel->activeSelf());
    SndPlayer::playClick();
}

void PanelSwitch::Reflect(TypeBuilder<PanelSwitch>& t) {
    t.Field("panel", &PanelSwitch::panel)
        .Method("Show", &PanelSwitch::Show)
        .Method("Hide", &PanelSwitch::Hide)
        .Method("Toggle", &PanelSwitch::Toggle);
}

}  // namespace ew
