/*
 * Reads one vehicle's stored wheel angles and body height once, in Awake, and writes them to the
 * matching transforms; values stored later are not picked up until another Awake.
 */
#include "vehicle/vehicle_camber.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/data/player_prefs.h"
#include "vehicle/vehicle_view.h"

namespace ew {

namespace {
void Roll(Transform* wheel, float degrees) {
    // Sets all three local angles, so any x or y rotation the wheel object had is replaced by
    // zero.
    if (wheel) wheel->SetLocalEulerAngles({0, 0, degrees});
}
}  // namespace

void VehicleCamber::Awake() {
    vehicleView = GetComponent<VehicleView>();
    // The view's index replaces the one set on this component, which serves only as a fallback. It
    // must be settled before the keys are built: index 3 reads "CamberFL3".
    if (VehicleView* v = vehicleView.get())
        carID = v->carID;
    else
        Debug::LogWarning("VehicleCamber on \"" + std::string(gameObject()->Name()) +
                          "\": no VehicleView beside it; using its own carID " + std::to_string(carID));
    const std::string id = std::to_string(carID);
    CamberFL = PlayerPrefs::GetFloat("CamberFL" + id);
    CamberFR = PlayerPrefs::GetFloat("CamberFR" + id);
    CamberRL = PlayerPrefs::GetFloat("CamberRL" + id);
    CamberRR = PlayerPrefs::GetFloat("CamberRR" + id);
    AirSusValue = PlayerPrefs::GetFloat("AirSus" + id);
    Roll(WheelFL, CamberFL);
    Roll(WheelFR, CamberFR);
    Roll(WheelRL, CamberRL);
    Roll(WheelRR, CamberRR);
    // Local x and z are set to zero too, so a sideways or lengthwise offset on this object would
    // be lost.
    if (Transform* body = AirSus.get()) body->SetLocalPosition({0, AirSusValue, 0});
}

void VehicleCamber::Reflect(TypeBuilder<VehicleCamber>& t) {
    t.Field("vehicleView", &VehicleCamber::vehicleView)
        .Field("carID", &VehicleCamber::carID)
        .Field("AirSus", &VehicleCamber::AirSus)
        .Field("WheelFL", &VehicleCamber::WheelFL)
        .Field("WheelFR", &VehicleCamber::WheelFR)
        .Field("WheelRL", &VehicleCamber::WheelRL)
        .Field("WheelRR", &VehicleCamber::WheelRR)
        .Field("CamberFL", &VehicleCamber::CamberFL)
        .Field("CamberFR", &VehicleCamber::CamberFR)
        .Field("CamberRL", &VehicleCamber::CamberRL)
        .Field("CamberRR", &VehicleCamber::CamberRR)
        .Field("AirSusValue", &VehicleCamber::AirSusValue);
}

}  // namespace ew
