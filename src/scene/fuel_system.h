#pragma once
// The tank on the HUD: burns fuel every frame by the simulated engine speed, shows what is
// left, warns when it runs low (sound, red icon, blinking figure), offers the fuel-limit panel
// at 140 and at 20 units, and takes the controls away when the tank is empty.
//
// Scene wiring: the panels, labels and icons below; `audioSource` on the same object holds the
// warning sound; the player and its VehicleAudio are found by the "Player" tag before the first
// frame. `fillKey` fills the tank for free (a desktop key; R stays reverse).
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/input/key_code.h"

namespace ew {

class AudioSource;
class Blinker;
class Image;
class Text;
class VehicleAudio;

class FuelSystem : public Behaviour {
public:
    static constexpr float kWarnAt = 25;          // units: the low-fuel warning
    static constexpr float kFirstPromptAt = 140;  // units: the first fuel-limit panel
    static constexpr float kSecondPromptAt = 20;  // units: the second one

    float current = 0;                     // units left; the tank starts full
    float kapasitas = 150;                 // units
    float currentRPM = 0;                  // the figure R of the last consumption step
    bool unlimited = false;                // no consumption for the rest of the scene
    bool adsSatu = false, adsDua = false;  // the fuel-limit panel was shown at 140 / at 20
    bool notification = false;             // the low-fuel warning is on
    KeyCode fillKey = KeyCode::T;

    Ref<GameObject> player;
    Ref<VehicleAudio> vehicleAudio;
    Ref<AudioSource> audioSource;
    Ref<GameObject> PanelKontrol, PanelFuelEmpty, PanelFuelLimit, PanelFuelUnlimited;
    Ref<Text> fuelTxt, fuelSisa;
    Ref<Image> fuelIcon;
    Ref<GameObject> fuelText, fuelUnlimitedIcon, ButtonFuelUnlimited;
    Ref<Image> fuelBar;  // optional: a filled image showing the share of the tank left, red when low

    // Units per second burnt at engine figure R (twice the simulated rpm, unsigned).
    static float ConsumptionRate(float r);

    void resetFuel();
    void freeUnlimitedFuel();
    void TombolFuelUnlimited();
    void TombolCancelFuelUnlimited();
    void TombolTutupFuelLimit();  // the fuel-limit panel's close button

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Reflect(TypeBuilder<FuelSystem>& t);

private:
    void Show(Ref<GameObject>& g, bool on);
    Color barColor = Color::white();  // the gauge's colour as the scene set it
    Ref<Blinker> blinker_;            // the one on `fuelTxt`
    long long shownUnits_ = -1;       // the whole units the labels show
};

}  // namespace ew
