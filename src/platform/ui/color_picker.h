#pragma once
// ColorPicker: a saturation/value square with a hue strip on its right. Pressing or dragging
// picks a colour; onValueChanged hands it to listeners (the rims' material colour).
#include <functional>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/pointer_event_data.h"

namespace ew {

class ColorEvent {
public:
    void AddListener(std::function<void(const Color&)> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }
    void Invoke(const Color& c) const {
        for (size_t i = 0; i < listeners_.size(); ++i) {
            auto fn = listeners_[i];
            fn(c);
        }
    }

private:
    std::vector<std::function<void(const Color&)>> listeners_;
};

class ColorPicker : public Graphic, public IPointerHandler {
public:
    ColorEvent onValueChanged;
    float hue = 0, saturation = 0, brightness = 1;  // 0..1 each
    float alphaValue = 1;

    Color CurrentColor() const;
    void SetColor(const Color& c);  // no event
    static Color HsvToRgb(float h, float s, float v);
    static void RgbToHsv(const Color& c, float& h, float& s, float& v);

    // Screen point to a pick; false outside both areas.
    bool PickAt(Vector2 screen, bool notify);

    unsigned HandledPointerEvents() const override { return kPointerDown | kInitializePotentialDrag | kDrag; }
    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnDrag(PointerEventData& e) override;
    void Populate(UiDrawList& out, float alpha) override;
    static void Reflect(TypeBuilder<ColorPicker>& t);

    static constexpr float kSquareShare = 0.8f;  // of the width; the hue strip takes the last 15%
    static constexpr float kStripStart = 0.85f;

private:
    enum class Area { None, Square, Strip };
    Area dragArea_ = Area::None;
};

}  // namespace ew
