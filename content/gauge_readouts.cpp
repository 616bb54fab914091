#include "gauge_readouts.h"

#include "platform/ui/text.h"
#include "scene_kit.h"
#include "vehicle/digital_speed.h"

namespace ew::content {

namespace {
const Color kPlate{0.01f, 0.02f, 0.04f, 0.95f};
const Color kRim{0.35f, 0.42f, 0.55f, 1};
const Color kCaption{0.6f, 0.7f, 0.85f, 1};
const Color kGearAmber{1.0f, 0.67f, 0.10f, 1};

// A dark plate with a thin rim, centred `y` above the dial's bottom.
RectTransform* Plate(SceneKit& k, const std::string& name, RectTransform* dial, float y, Vector2 size) {
    RectTransform* rim = k.Ui(name, dial->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, y}, size);
    k.Panel(rim, kRim);
    RectTransform* plate = k.Ui("Plate", rim->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-4, -4});
    k.Panel(plate, kPlate);
    return plate;
}
}  // namespace

void BuildGaugeReadouts(SceneKit& k, SpeedoMeter& speedo, RectTransform* tacho, float tachoSize,
                        RectTransform* speed, float speedSize) {
    // Dial pictures put their numbers on a circle of 0.31 of the size around the centre, the
    // lowest two (start and end) 0.22 of the size below it; everything here stays under those.
    const float tachoCentre = tachoSize * 0.5f;
    RectTransform* gear = Plate(k, "GearIndicator", tacho, tachoCentre - 0.2f * tachoSize, {72, 64});
    k.Label(k.Ui("Caption", gear->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -1}, {0, 18}), "GEAR", 15,
            kCaption, TextAnchor::MiddleCenter, true);
    speedo.GearText = k.Label(k.Ui("Gear", gear->gameObject(), {0, 0}, {1, 1}, {0.5f, 0}, {0, 0}, {0, -16}),
                              "N", 40, kGearAmber, TextAnchor::MiddleCenter, true);
    speedo.RPMText = k.Label(k.Ui("RPM", tacho->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f},
                                  {0, 0.1f * tachoSize}, {0.5f * tachoSize, 30}),
                             "0", 22, {0.8f, 0.88f, 1, 1}, TextAnchor::MiddleCenter, true);

    // The digits under the speedometer's own "km/h".
    RectTransform* digits = Plate(k, "SpeedDigits", speed, speedSize * 0.5f - 0.36f * speedSize, {124, 62});
    auto* ds = digits->gameObject()->AddComponent<DigitalSpeed>();
    ds->speedo = &speedo;
    ds->text = k.Label(k.UiStretch("Kmh", digits->gameObject()), "0", 48, Color::white(),
                       TextAnchor::MiddleCenter, true);
}

}  // namespace ew::content
