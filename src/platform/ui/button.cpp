/*
 * Routes accepted clicks to event bindings: the push button invokes its binding on each press,
 * while the two-state control flips its flag first and reports only real changes. Both ignore
 * clicks while disabled or not interactable.
 */
#include "platform/ui/button.h"

#include "platform/ui/graphic.h"

namespace ew {

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Base<Selectable>().Field("onClick", &Button::onClick).Method("Press", &Button::Press);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    UpdateVisuals();
}

void Toggle::SetIsOn(bool on) {
    // Setting the value it already has ends here, so a listener that writes the same value back
    // starts no loop.
    if (on == isOn) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(ArgValue{on});
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn);
}

void Toggle::UpdateVisuals() {
    Selectable::UpdateVisuals();
    // Hides the mark through its opacity, which DrawColor multiplies in, so the graphic stays
    // enabled.
    if (Graphic* g = graphic.get()) g->fadeAlpha_ = isOn ? 1.0f : 0.0f;
}

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
    t.Base<Selectable>()
        .Field("isOn", &Toggle::isOn)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Method("SetIsOn", &Toggle::SetIsOn);
}

}  // namespace ew
