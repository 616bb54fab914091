/*
 * Turns the steering-wheel model to match the controller's steer angle in each Update, and looks
 * up the model parts it needs by name.
 */
#include "vehicle/vehicle_view.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "vehicle/generate.h"
#include "vehicle/vehicle_controller.h"

namespace ew {

// The lookup gives null on a copy without a controller, which Update checks for.
void VehicleView::OnEnable() {
    carController = GetComponent<VehicleController>();
    if (Spion) Spion->SetActive(false);
}

void VehicleView::Update() {
    Transform* wheel = steeringWheel.get();
    VehicleController* c = carController.get();
    // The showroom copy has no dynamics: its wheel stays as modelled.
    if (!wheel || !c) return;
    float maxSteer = c->maxSteerAngle();
    // With 420 degrees lock to lock and a 35 degree limit, a steer angle of 35 gives -210 and
    // -17.5 gives 105. A limit of zero would divide by zero, so the wheel is centred instead.
    float z = maxSteer > 0 ? degreesOfRotation * -0.5f * c->steerAngle() / maxSteer : 0.0f;
    Vector3 e = wheel->LocalEulerAngles();
    wheel->SetLocalEulerAngles({e.x, e.y, z});
}

// A part that is not found leaves its field as it was.
void VehicleView::Generate() {
    if (Transform* t = FindPartByName(this, "Setir")) steeringWheel = t;
    if (Transform* t = FindPartByName(this, "SpionSet")) Spion = t->gameObject();
    if (Transform* t = FindPartByName(this, "CameraSopir")) driverView = t;
}

void VehicleView::Reflect(TypeBuilder<VehicleView>& t) {
    t.Field("carID", &VehicleView::carID)
        .Field("steeringWheel", &VehicleView::steeringWheel)
        .Field("degreesOfRotation", &VehicleView::degreesOfRotation)
        .Field("driverView", &VehicleView::driverView)
        .Field("Spion", &VehicleView::Spion)
        .Field("viewDistance", &VehicleView::viewDistance)
        .Field("viewHeight", &VehicleView::viewHeight)
        .Method("Generate", &VehicleView::Generate);
}

}  // namespace ew
