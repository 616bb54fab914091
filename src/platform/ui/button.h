#pragma once
// Button: a click (press and release over it by the same pointer) calls onClick's bindings
// and listeners, while interactable.
#include "platform/core/reflect.h"
#include "platform/ui/selectable.h"

namespace ew {

class Button : public Selectable {
public:
    EventBinding onClick;
    unsigned HandledPointerEvents() const override { return kPointerDown | kPointerUp | kPointerClick; }
    void OnPointerClick(PointerEventData& e) override;
    void Press();  // a click from code (scripts, keyboard shortcuts); ignored when not interactable
    static void Reflect(TypeBuilder<Button>& t);
};

// Toggle: a click flips isOn; its graphic (the check mark) shows while on.
class Toggle : public Selectable {
public:
    bool isOn = true;
    Ref<Graphic> graphic;
    EventBinding onValueChanged;  // bool argument
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    unsigned HandledPointerEvents() const override { return kPointerDown | kPointerUp | kPointerClick; }
    void OnPointerClick(PointerEventData& e) override;
    void UpdateVisuals() override;
    static void Reflect(TypeBuilder<Toggle>& t);
};

}  // namespace ew
