#include "vehicle/setir.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/rect_transform.h"

namespace ew {

float Setir::GetInput() {
    // A zero or negative full lock would divide by nothing: the wheel then steers nothing.
    if (!(maxAngle > 0)) return 0;
    return static_cast<float>(Mathf::RoundHalfEvenDecimal(wheelAngle / maxAngle, 3));
}

float Setir::TouchAngle(Vector2 p) const {
    Vector2 d = p - wheelCenter;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len == 0) return 0;
    float c = std::clamp(d.y / len, -1.0f, 1.0f);  // dot with the screen's up (0, 1)
    return std::acos(c) * Mathf::Rad2Deg;
}

Vector2 Setir::CurrentCenter() const {
    Vector3 p = wheelRect->transform()->Position();
    return {p.x, p.y};
}

void Setir::SetAlpha(float a) {
    if (CanvasGroup* g = canvasGroup.get()) g->alpha = a;
}

void Setir::Start() {
    if (!setir) {
        Debug::LogError("Setir on \"" + std::string(gameObject()->Name()) +
                        "\": no wheel image set; the wheel is off");
        SetEnabled(false);
        return;
    }
    GameObject* wheel = setir->gameObject();
    wheelRect = wheel->GetComponent<RectTransform>();
    canvasGroup = wheel->GetComponent<CanvasGroup>();
    eventTrigger = wheel->GetComponent<EventTrigger>();
    // The wheel cannot work without these; add what the scene forgot so the player can still steer.
    if (!wheelRect) {
        Debug::LogError("Setir: wheel \"" + std::string(wheel->Name()) +
                        "\" has no RectTransform; the wheel is off");
        SetEnabled(false);
        return;
    }
    if (!canvasGroup) {
        Debug::LogWarning("Setir: wheel \"" + std::string(wheel->Name()) +
                          "\" has no CanvasGroup; one was added");
        canvasGroup = wheel->AddComponent<CanvasGroup>();
    }
    if (!eventTrigger) {
        Debug::LogWarning("Setir: wheel \"" + std::string(wheel->Name()) +
                          "\" has no EventTrigger; one was added");
        eventTrigger = wheel->AddComponent<EventTrigger>();
    }
    wheelCenter = CurrentCenter();
    SetAlpha(defaultAlpha);
    // The trigger may outlive this component: the handlers hold a checked handle, not `this`.
    Ref<Setir> self(this);
    eventTrigger->AddListener(EventTriggerType::PointerDown, [self](PointerEventData& e) {
        if (Setir* s = self.get()) s->PressEvent(e);
    });
    eventTrigger->AddListener(EventTriggerType::Drag, [self](PointerEventData& e) {
        if (Setir* s = self.get()) s->DragEvent(e);
    });
    eventTrigger->AddListener(EventTriggerType::EndDrag, [self](PointerEventData& e) {
        if (Setir* s = self.get()) s->ReleaseEvent(e);
    });
}

void Setir::PressEvent(PointerEventData& e) {
    e.Use();
    // The window may have been resized since the first frame: measure the centre afresh on
    // every grab (on a phone this is the same point).
    if (wheelRect) wheelCenter = CurrentCenter();
    isHold = true;
    touchPos = e.position;
    wheelTempAngle = TouchAngle(touchPos);
}

void Setir::DragEvent(PointerEventData& e) {
    e.Use();
    touchPos = e.position;
}

// The hold ends with the drag, not with the release: a tap without a drag keeps it held.
void Setir::ReleaseEvent(PointerEventData&) {
    isHold = false;
}

void Setir::Update() {
    if (isHold) {
        if (Interactable) {
            SetAlpha(activeAlpha);
            wheelNewAngle = TouchAngle(touchPos);
            Vector2 d = touchPos - wheelCenter;
            if (std::sqrt(d.x * d.x + d.y * d.y) > centerDeadZoneRadius) {
                // Right half: the angle from up grows clockwise; left half: it grows anticlockwise.
                if (touchPos.x > wheelCenter.x)
                    wheelAngle += wheelNewAngle - wheelTempAngle;
                else
                    wheelAngle -= wheelNewAngle - wheelTempAngle;
                wheelAngle = std::clamp(wheelAngle, -std::abs(maxAngle), std::abs(maxAngle));
            }
            wheelTempAngle = wheelNewAngle;
        }
    } else {
        SetAlpha(defaultAlpha);
        if (!Mathf::Approximately(0.0f, wheelAngle)) {
            // A fixed step per frame, as the wheel was tuned.
            if (std::abs(wheelFreeSpeed) > std::abs(wheelAngle))
                wheelAngle = 0;
            else
                wheelAngle += wheelFreeSpeed * -Mathf::Sign(wheelAngle);
        }
    }
    wheelRect->transform()->SetLocalEulerAngles({0, 0, -wheelAngle});
}

void Setir::Reflect(TypeBuilder<Setir>& t) {
    t.Field("setir", &Setir::setir)
        .Field("wheelFreeSpeed", &Setir::wheelFreeSpeed)
        .Field("centerDeadZoneRadius", &Setir::centerDeadZoneRadius)
        .Field("defaultAlpha", &Setir::defaultAlpha)
        .Field("activeAlpha", &Setir::activeAlpha)
        .Field("Interactable", &Setir::Interactable);
}

}  // namespace ew
