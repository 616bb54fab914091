/*
 * Tracks which pointers hold a control and turns that, together with whether it may be used, into
 * a tint on its target graphic. Enabling registers the control on its rect transform, presses and
 * releases edit the list of holders, and UpdateVisuals works the tint out afresh after each of
 * these.
 */
#include "platform/ui/selectable.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace ew {

void Selectable::Awake() {
    rt_ = GetComponent<RectTransform>();
    if (!rt_) rt_ = gameObject()->AddComponent<RectTransform>();
    if (!targetGraphic.WasAssigned()) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    if (!rt_) Awake();
    rt_->selectable_ = this;
    UpdateVisuals();
}

void Selectable::OnDisable() {
    pressedBy_.clear();
    if (Graphic* g = targetGraphic.get()) g->tint_ = Color::white();
    // Another Selectable on the same object may have taken the link over, so it is cleared only
    // while it still points here.
    if (RectTransform* rt = rt_.get(); rt && rt->selectable_ == this) rt->selectable_ = nullptr;
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    if (std::find(pressedBy_.begin(), pressedBy_.end(), e.pointerId) == pressedBy_.end())
        pressedBy_.push_back(e.pointerId);
    UpdateVisuals();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    std::erase(pressedBy_, e.pointerId);
    UpdateVisuals();
}

void Selectable::UpdateVisuals() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    Color c = !IsInteractable() ? disabledColor : IsPressed() ? pressedColor : normalColor;
    g->tint_ = c * colorMultiplier;
    // Alpha is put back unscaled: with a multiplier of 2, a disabled alpha of 0.5 stays 0.5.
    g->tint_.a = c.a;
}

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
    t.Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor)
        .Field("colorMultiplier", &Selectable::colorMultiplier);
}

}  // namespace ew
