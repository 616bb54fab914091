#pragma once
// The HUD's gear selector P, R, N, D and the parking brake. The dynamics have no gears: the
// position only decides which pedal set is shown (Maju in D, Mundur in R, Netral in P and N) and
// whether the handbrake input is held (0.8 in P, 1 with the parking brake on).
//
// Scene wiring (on a HUD object):
//   persenelengP/R/N/D  the four selector labels, each an object with an Image
//   Maju, Mundur, Netral the pedal sets for forward, reverse and neutral
//   handBrake            the parking-brake button (an object with an Image), IndParkir its indicator
//   warningGear, warningBrake  the two warning objects
// Buttons bind to buttonP/R/N/D, tombolHandbrake, tombolWarningHandbrake, showWarningGear.
// The vehicle is the object tagged "Player" unless `player` is set.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/ui/image.h"
#include "vehicle/vehicle_controller.h"

namespace ew {

class Transmisi : public Behaviour {
public:
    Ref<GameObject> player;
    Ref<VehicleController> vehicle;
    bool RemStatus = false;    // P selected: handbrake held at 0.8
    bool isHandbrake = false;  // parking brake: handbrake held at 1
    Ref<Image> IndParkir;
    Ref<GameObject> handBrake;
    Ref<GameObject> warningGear, warningBrake;
    Ref<GameObject> persenelengP, persenelengR, persenelengN, persenelengD;
    Ref<GameObject> Maju, Mundur, Netral;

    static constexpr Color kSelectedTint{0.0f, 148.0f / 255.0f, 1.0f, 1.0f};
    static constexpr Color kBrakeOnTint{1.0f, 0.0f, 0.0f, 1.0f};

    void buttonP();
    void buttonR();
    void buttonN();
    void buttonD();
    void tombolHandbrake();
    void tombolWarningHandbrake();
    void showWarningGear();

    void Start() override;
    void Update() override;

    static void Reflect(TypeBuilder<Transmisi>& t);

private:
    void Select(GameObject* label, bool maju, bool mundur, bool netral);
};

}  // namespace ew
