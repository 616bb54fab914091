/*
 * Keeps a number within a range, lets a pointer set it, and shows it by moving the anchors of the
 * fill and handle. Pointer positions become a fraction from 0 to 1, then a value through SetValue,
 * and UpdateVisuals turns the value back into a fraction for the anchors. lastNotified_ ties the
 * paths together: it holds the value listeners are taken to know, so a change is reported once.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/rect_transform.h"

namespace ew {

float Slider::Clean(float v) const {
    // std::clamp needs its bounds in order, so a minValue above maxValue is swapped here.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValueWithoutNotify(float v) {
    value = Clean(v);
    lastNotified_ = value;
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    // Compared with the last reported value, not `value`, so SetValue still fires when the field
    // was already written directly with the same number.
    const float before = lastNotified_;
    value = Clean(v);
    lastNotified_ = value;
    UpdateVisuals();
    if (value != before) onValueChanged.Invoke(ArgValue{value});
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return Mathf::InverseLerp(minValue, maxValue, value);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(Mathf::Lerp(minValue, maxValue, n));
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    value = Clean(value);
    // The starting value counts as already known, so enabling fires no event.
    lastNotified_ = value;
}

void Slider::SetFromPointer(Vector2 screen) {
    // Measured along the rectangle the handle (or fill) moves in.
    RectTransform* area = nullptr;
    for (RectTransform* part : {handleRect.get(), fillRect.get()}) {
        if (!part || !part->transform()->Parent()) continue;
        // The parent is measured because the part itself moves with the value.
        area = part->transform()->Parent()->gameObject()->GetComponent<RectTransform>();
        if (area) break;
    }
    if (!area) area = rectTransform();
    Vector2 local;
    if (!area || !area->ScreenToLocal(screen, local)) return;
    const Rect& r = area->rect();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    float len = vertical ? r.height : r.width;
    if (len <= 0) return;
    // With r.x = -100, a width of 200 and local.x = 50, n is 0.75; RightToLeft then makes it 0.25.
    float n = std::clamp(vertical ? (local.y - r.y) / len : (local.x - r.x) / len, 0.0f, 1.0f);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::UpdateVisuals() {
    Selectable::UpdateVisuals();
    // A script or the game may have written `value` directly: keep it in range and tell the
    // listeners, as a player would expect the labels bound to it to follow.
    if (float v = Clean(value); v != value) value = v;
    if (value != lastNotified_ && isActiveAndEnabled()) {
        // Stored before the call, so a listener that leads back into UpdateVisuals does not fire
        // the event again.
        lastNotified_ = value;
        onValueChanged.Invoke(ArgValue{value});
    }
    float n = normalizedValue();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = vertical ? 1 : 0;
    // Reversed with n = 0.25, the fill spans anchors 0.75 to 1 and the handle sits at 0.75.
    if (RectTransform* f = fillRect.get()) {
        f->anchorMin[axis] = reverse ? 1 - n : 0;
        f->anchorMax[axis] = reverse ? 1 : n;
    }
    if (RectTransform* h = handleRect.get()) {
        float at = reverse ? 1 - n : n;
        h->anchorMin[axis] = at;
        h->anchorMax[axis] = at;
    }
}

void Slider::Reflect(TypeBuilder<Slider>& t) {
    t.Base<Selectable>()
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Method("SetValue", &Slider::SetValue);
}

}  // namespace ew
