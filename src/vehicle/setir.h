#pragma once
// The on-screen steering wheel. A finger turns it by the change of its angle around the
// wheel's centre; released, it springs back by a fixed number of degrees per frame. The angle
// is process-wide so CarInput can read it without a reference.
//
// Scene wiring: on the HUD's steering panel. `setir` is the wheel Image; its object must also
// carry an EventTrigger (pointer down, drag and end of drag go to this component) and a
// CanvasGroup (the wheel's opacity). The wheel's pivot should be its centre.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace ew {

class CanvasGroup;
class EventTrigger;
class Image;
class RectTransform;
struct PointerEventData;

class Setir : public Behaviour {
public:
    Ref<Image> setir;

    static inline float maxAngle = 500;  // degrees of wheel rotation at full lock
    static inline float wheelAngle = 0;  // degrees, positive clockwise (right)

    float wheelFreeSpeed = 10;       // degrees per frame back to centre when released
    float centerDeadZoneRadius = 5;  // pixels around the centre that do not turn the wheel
    float defaultAlpha = 0.5f;
    float activeAlpha = 1;
    bool Interactable = true;

    Ref<RectTransform> wheelRect;
    Ref<CanvasGroup> canvasGroup;
    Ref<EventTrigger> eventTrigger;
    Vector2 wheelCenter{0, 0};  // screen pixels
    Vector2 touchPos{0, 0};
    bool isHold = false;
    float wheelTempAngle = 0;
    float wheelNewAngle = 0;

    // The wheel as a steer input, -1 … 1, rounded to three decimals with ties to even.
    static float GetInput();
    static int GetAngle() { return Mathf::FloorToInt(wheelAngle); }
    bool isPressed() const { return isHold; }

    // Unsigned angle in degrees (0 … 180) between the screen's up and p - wheelCenter.
    float TouchAngle(Vector2 p) const;

    void PressEvent(PointerEventData& e);
    void DragEvent(PointerEventData& e);
    void ReleaseEvent(PointerEventData& e);

    void Start() override;
    void Update() override;

    static void Reflect(TypeBuilder<Setir>& t);

private:
    void SetAlpha(float a);
    Vector2 CurrentCenter() const;
};

}  // namespace ew
