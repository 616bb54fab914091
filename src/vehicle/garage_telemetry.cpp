/*
 * Collects a vehicle's fitted parts into one JSON object by asking each component for what it
 * shows. A key is written only when its component is there, so a reader must expect keys to be
 * missing; a null vehicle, or one with nothing to report, gives a JSON null rather than an empty
 * object.
 */
#include "vehicle/garage_telemetry.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/transform.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "vehicle/t_front_bumper.h"
#include "vehicle/t_rear_bumper.h"
#include "vehicle/t_rings.h"
#include "vehicle/t_side_skirt.h"
#include "vehicle/t_spoiler.h"
#include "vehicle/vehicle_camber.h"

namespace ew {

namespace {
// Local roll in degrees, brought from 0 … 360 to a signed angle so that a slight tilt either way
// stays near zero: 350 becomes -10, while 10 stays 10. An unset wheel reads 0.
float Roll(const Ref<Transform>& t) {
    if (!t) return 0;
    float z = Quat::EulerAngles(t->LocalRotation()).z;
    return z > 180 ? z - 360 : z;
}
}  // namespace

nlohmann::json GarageTelemetry(GameObject* v) {
    nlohmann::json j;
    if (!v) return j;
    if (auto* view = v->GetComponent<VehicleView>()) j["carID"] = view->carID;
    if (auto* p = v->GetComponent<T_FrontBumper>()) j["frontBumper"] = p->ShownItem();
    if (auto* p = v->GetComponent<T_RearBumper>()) j["rearBumper"] = p->ShownItem();
    if (auto* p = v->GetComponent<T_SideSkirt>()) j["sideSkirt"] = p->ShownItem();
    if (auto* p = v->GetComponent<T_Spoiler>()) j["spoiler"] = p->ShownItem();
    if (auto* p = v->GetComponent<T_Rings>()) j["rims"] = p->ShownSet();
    // What the body's renderer draws, not what the shared material holds: the swap must have happened.
    for (MeshRenderer* r : v->GetComponentsInChildren<MeshRenderer>(true)) {
        // The first renderer on an object with this exact name ends the search, even if none of
        // its materials has a texture; both body keys are then left out.
        if (r->gameObject()->Name() != "Body") continue;
        // Material slots may be empty or have no main texture; the first one with a texture is
        // recorded.
        for (auto& m : r->sharedMaterials)
            if (Texture* tex = m ? m->mainTexture() : nullptr) {
                j["bodyTexture"] = std::string(tex->Name());
                j["bodyShared"] = m->Name();
                break;
            }
        break;
    }
    if (auto* c = v->GetComponent<VehicleCamber>()) {
        j["camberFL"] = Roll(c->WheelFL);
        j["camberRL"] = Roll(c->WheelRL);
        // 0 stands both for an unset transform and for one at height zero.
        j["airSus"] = c->AirSus ? c->AirSus->LocalPosition().y : 0.0f;
    }
    return j;
}

}  // namespace ew
