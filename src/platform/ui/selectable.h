#pragma once
// Selectable: the base of controls (Button, Toggle, Slider). It reacts only while interactable
// and every CanvasGroup above lets it; its target graphic is tinted by state without touching
// the colour the game gave that graphic.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/rect_transform.h"

namespace ew {

template <class T>
class TypeBuilder;
class Graphic;
class RectTransform;

class Selectable : public Behaviour, public IPointerHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // defaults to the graphic on the same object
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.7843f, 0.7843f, 0.7843f, 1};
    Color disabledColor{0.7843f, 0.7843f, 0.7843f, 0.5f};
    float colorMultiplier = 1;

    bool IsInteractable() const { return interactable && groupsAllow_; }
    bool IsPressed() const { return !pressedBy_.empty(); }
    void SetInteractable(bool v) { interactable = v; }

    unsigned HandledPointerEvents() const override { return kPointerDown | kPointerUp; }
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    // Called by the UI system every layout pass, before the children are laid out.
    virtual void UpdateVisuals();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Selectable>& t);

    bool groupsAllow_ = true;  // set by the layout pass from the CanvasGroups above

protected:
    RectTransform* rectTransform() const { return rt_.get(); }
    std::vector<int> pressedBy_;  // pointer ids holding this control
    Ref<RectTransform> rt_;
};

}  // namespace ew
