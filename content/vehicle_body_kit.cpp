#include "vehicle_body_kit.h"

#include <nlohmann/json.hpp>

#include "model.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "player_vehicles.h"
#include "scene_kit.h"
#include "vehicle/t_front_bumper.h"
#include "vehicle/t_rear_bumper.h"
#include "vehicle/t_rings.h"
#include "vehicle/t_side_skirt.h"
#include "vehicle/t_spoiler.h"
#include "vehicle/vehicle_materials.h"
#include "vehicle/vehicle_view.h"

namespace ew::content {

namespace {

using nlohmann::json;

// The same look as the model's own material of that name.
json MaterialLike(const Model& model, const std::string& name) {
    // The first material with the name wins; with none the result is a null json, which
    // WireBodyKit tests. Smoothness is the inverse of roughness: 0.3 becomes 0.7.
    for (const MaterialDef& m : model.materials())
        if (m.name == name) {
            json j = {{"shader", "Standard"},
                      {"colors", {{"_Color", {m.color.r, m.color.g, m.color.b, m.color.a}}}},
                      {"floats", {{"_Glossiness", 1.0f - m.roughness}}}};
            if (!m.texture.empty()) j["textures"] = {{"_MainTex", m.texture}};
            return j;
        }
    return nullptr;
}

}  // namespace

// Keyed by the vehicle's name alone, so two blueprints with one name would overwrite each other's
// file.
std::string BodyMaterialPath(const VehicleBlueprint& v) {
    return "materials/vehicles/" + v.name + "_body.mat.json";
}
std::string RimsMaterialPath(const VehicleBlueprint& v) {
    return "materials/vehicles/" + v.name + "_rims.mat.json";
}

void WireBodyKit(SceneKit& k, GameObject* root, const Model& model, const VehicleBlueprint& s, int carId,
                 const std::function<GameObject*(int node)>& standIn) {
    auto* view = root->GetComponent<VehicleView>();
    // Counts up from 0 and stops at the first gap: with FrontBumper0, FrontBumper1 and
    // FrontBumper3 in the model, only the first two are collected.
    auto items = [&](const std::string& kind, std::vector<Ref<GameObject>>& out) {
        for (int i = 0;; ++i) {
            int n = model.Find(kind + std::to_string(i));
            if (n < 0) break;
            out.emplace_back(standIn(n));
        }
        if (out.empty()) {
            Debug::LogError("eightway-content: the model of {} has no {} parts", s.name, kind);
            k.CountError();
        }
    };
    auto* fb = root->AddComponent<T_FrontBumper>();
    items("FrontBumper", fb->FrontBumpers);
    auto* rb = root->AddComponent<T_RearBumper>();
    items("RearBumper", rb->RearBumpers);
    auto* sk = root->AddComponent<T_SideSkirt>();
    items("SideSkirt", sk->SideSkirts);
    auto* sp = root->AddComponent<T_Spoiler>();
    items("Spoiler", sp->Spoilers);
    for (BodyKitPart* p : {static_cast<BodyKitPart*>(fb), static_cast<BodyKitPart*>(rb),
                           static_cast<BodyKitPart*>(sk), static_cast<BodyKitPart*>(sp)}) {
        p->vehicleView = view;
        p->carID = carId;
    }

    auto* rings = root->AddComponent<T_Rings>();
    rings->vehicleView = view;
    rings->carID = carId;
    // Every wheel's "Rim<k>" (they ride on the tyres) joins set k.
    const auto& nodes = model.nodes();
    // Find gives a single index, but a rim name occurs once per wheel, so the whole node list is
    // walked. "Rim2" gives '2' - '0' = 2; the test of Set's result covers a last character that
    // names no set.
    for (size_t n = 0; n < nodes.size(); ++n) {
        const std::string& name = nodes[n].name;
        if (name.size() == 4 && name.rfind("Rim", 0) == 0)
            if (auto* set = rings->Set(name[3] - '0')) set->emplace_back(standIn(static_cast<int>(n)));
    }
    for (int i = 0; i < T_Rings::kSets; ++i)
        if (rings->Set(i)->empty()) {
            Debug::LogError("eightway-content: the model of {} has no rim set {}", s.name, i);
            k.CountError();
        }

    auto* mats = root->AddComponent<VehicleMaterials>();
    json body = MaterialLike(model, mats->bodyMaterialName),
         rims = MaterialLike(model, mats->rimsMaterialName);
    // Returns before either file is written, so one missing material leaves both references unset.
    if (body.is_null() || rims.is_null()) {
        Debug::LogError("eightway-content: the model of {} lacks its body or rims material", s.name);
        k.CountError();
        return;
    }
    k.WriteText(BodyMaterialPath(s), body.dump(2));
    k.WriteText(RimsMaterialPath(s), rims.dump(2));
    mats->bodyMaterial = k.Load<Material>(BodyMaterialPath(s));
    mats->rimsMaterial = k.Load<Material>(RimsMaterialPath(s));
}

}  // namespace ew::content
