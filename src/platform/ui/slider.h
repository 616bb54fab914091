#pragma once
// Slider: a value between minValue and maxValue set by pressing or dragging along it. The fill
// and handle rectangles (children) follow the value through their anchors.
#include "platform/core/reflect.h"
#include "platform/ui/selectable.h"

namespace ew {

class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    EventBinding onValueChanged;  // float argument

    // Clamped (and rounded with wholeNumbers); onValueChanged fires when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    unsigned HandledPointerEvents() const override {
        return kPointerDown | kPointerUp | kInitializePotentialDrag | kDrag;
    }
    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void UpdateVisuals() override;
    void OnEnable() override;
    static void Reflect(TypeBuilder<Slider>& t);

private:
    float Clean(float v) const;
    void SetFromPointer(Vector2 screen);
    float lastNotified_ = 0;
};

}  // namespace ew
