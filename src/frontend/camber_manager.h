#pragma once
// The camber and body-height panel: three sliders applied live to the showroom vehicle
// (front-left = front, front-right = −front, rear-left = rear, rear-right = −rear, body height)
// and stored for the vehicle on show by SaveCamber. When the panel opens it reads the stored
// values of that vehicle into the sliders and onto the vehicle.
//
// Scene wiring (on the panel): menuManager; the three sliders (ranges are the scene's); a save
// button calling SaveCamber.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace ew {

class MenuManager;
class Slider;
class VehicleCamber;

class CamberManager : public Behaviour {
public:
    Ref<MenuManager> menuManager;
    Ref<GameObject> player;
    int carID = 0;
    Ref<Slider> airSusSlider, frontChamberSlider, rearChamberSlider;
    Ref<Transform> AirSus, WheelFL, WheelFR, WheelRL, WheelRR;
    Ref<VehicleCamber> vehicleCamber;

    void SaveCamber();

    void OnEnable() override;
    void Update() override;
    static void Reflect(TypeBuilder<CamberManager>& t);

private:
    void Apply(float fl, float fr, float rl, float rr, float height);
    void TakeVehicle();
};

}  // namespace ew
