/*
 * Ties three sliders to the wheel tilt and body height of the showroom vehicle. OnEnable loads the
 * stored values into the sliders and onto the vehicle; from then on Update applies the sliders
 * every frame, and SaveCamber stores what they show. The left wheels take the slider value and the
 * right wheels its negative, both live and when saved.
 */
#include "frontend/camber_manager.h"

#include "frontend/menu_manager.h"
#include "platform/core/transform.h"
#include "platform/data/player_prefs.h"
#include "platform/ui/slider.h"
#include "scene/player_prefs_keys.h"
#include "vehicle/vehicle_camber.h"

namespace ew {

namespace {
// Sets the whole local rotation, so any x or y turn on the wheel object is cleared.
void Roll(Transform* wheel, float degrees) {
    if (wheel) wheel->SetLocalEulerAngles({0, 0, degrees});
}
// A slider that is not wired counts as 0, which levels its wheels or puts the body at height 0.
float ValueOf(const Ref<Slider>& s) {
    return s ? s->value : 0.0f;
}
}  // namespace

void CamberManager::TakeVehicle() {
    // The references are copied out of VehicleCamber, so Apply can work without going through the
    // vehicle again.
    player = MenuManager::ShowroomVehicle();
    // Without a VehicleCamber the wheel and body objects taken last stay.
    if (VehicleCamber* c = player ? player->GetComponent<VehicleCamber>() : nullptr) {
        vehicleCamber = c;
        AirSus = c->AirSus;
        WheelFL = c->WheelFL;
        WheelFR = c->WheelFR;
        WheelRL = c->WheelRL;
        WheelRR = c->WheelRR;
    }
}

void CamberManager::OnEnable() {
    // carID comes first because every key below is built from it.
    if (menuManager) carID = menuManager->ID;
    TakeVehicle();
    const float fl = PlayerPrefs::GetFloat(PlayerPrefsKeys::CamberFL(carID));
    const float fr = PlayerPrefs::GetFloat(PlayerPrefsKeys::CamberFR(carID));
    const float rl = PlayerPrefs::GetFloat(PlayerPrefsKeys::CamberRL(carID));
    const float rr = PlayerPrefs::GetFloat(PlayerPrefsKeys::CamberRR(carID));
    const float height = PlayerPrefs::GetFloat(PlayerPrefsKeys::AirSus(carID));
    // Set without notifying, so that filling the sliders does not fire their change callbacks.
    // They must hold the stored values before the first Update, which would otherwise overwrite
    // the vehicle with whatever they showed.
    if (airSusSlider) airSusSlider->SetValueWithoutNotify(height);
    if (frontChamberSlider) frontChamberSlider->SetValueWithoutNotify(fl);
    if (rearChamberSlider) rearChamberSlider->SetValueWithoutNotify(rl);
    // The right-hand values have no slider of their own; the next Update replaces them with the
    // negated left ones.
    Apply(fl, fr, rl, rr, height);
}

void CamberManager::Update() {
    // The vehicle on show may have been replaced (the garage's arrows) while the panel is open.
    if (!player || !player->activeInHierarchy()) TakeVehicle();
    const float front = ValueOf(frontChamberSlider), rear = ValueOf(rearChamberSlider);
    // A front slider at 4 rolls the left wheel to 4 and the right to -4 degrees, a mirrored tilt.
    Apply(front, -front, rear, -rear, ValueOf(airSusSlider));
}

void CamberManager::Apply(float fl, float fr, float rl, float rr, float height) {
    Roll(WheelFL.get(), fl);
    Roll(WheelFR.get(), fr);
    Roll(WheelRL.get(), rl);
    Roll(WheelRR.get(), rr);
    // x and z are written as 0, so the body object has to rest at its parent's origin apart from
    // the height.
    if (Transform* body = AirSus.get()) body->SetLocalPosition({0, height, 0});
}

void CamberManager::SaveCamber() {
    const float front = ValueOf(frontChamberSlider), rear = ValueOf(rearChamberSlider);
    PlayerPrefs::SetFloat(PlayerPrefsKeys::CamberFL(carID), front);
    PlayerPrefs::SetFloat(PlayerPrefsKeys::CamberFR(carID), -front);
    PlayerPrefs::SetFloat(PlayerPrefsKeys::CamberRL(carID), rear);
    PlayerPrefs::SetFloat(PlayerPrefsKeys::CamberRR(carID), -rear);
    PlayerPrefs::SetFloat(PlayerPrefsKeys::AirSus(carID), ValueOf(airSusSlider));
}

void CamberManager::Reflect(TypeBuilder<CamberManager>& t) {
    t.Field("menuManager", &CamberManager::menuManager)
        .Field("airSusSlider", &CamberManager::airSusSlider)
        .Field("frontChamberSlider", &CamberManager::frontChamberSlider)
        .Field("rearChamberSlider", &CamberManager::rearChamberSlider)
        .Method("SaveCamber", &CamberManager::SaveCamber);
}

}  // namespace ew
