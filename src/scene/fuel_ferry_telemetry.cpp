/*
 * Adds up to three entries to the caller's JSON line, looking the objects up afresh by tag or name
 * on each call. An entry whose objects are absent is left out, so a reader of the line must expect
 * missing keys.
 */
#include "scene/fuel_ferry_telemetry.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"
#include "scene/fuel_system.h"
#include "scene/game_manager.h"
#include "scene/ka_manager.h"
#include "scene/kapal_manager.h"
#include "scene/kapal_walk.h"

namespace ew {

void SampleFuelAndFerry(nlohmann::json& j) {
    GameObject* gc = GameObject::FindWithTag("GameController");
    GameManager* gm = gc ? gc->GetComponent<GameManager>() : nullptr;
    if (gm && gm->fuelSystem)
        j["fuel"] = {{"left", gm->fuelSystem->current},
                     {"unlimited", gm->fuelSystem->unlimited},
                     {"warning", gm->fuelSystem->notification}};
    if (GameObject* player = GameObject::FindWithTag("Player")) {
        nlohmann::json f;
        // This assignment replaces the whole object, so it has to come before "aboard" and
        // "kinematic" are added.
        if (auto* k = player->GetComponent<KapalManager>())
            f = {{"ramp", k->KapalBuka}, {"closing", k->KapalTutup}, {"deck", k->KapalMaju}};
        Transform* parent = player->transform()->Parent();
        // Only the direct parent is examined: its name when it carries a KapalWalk, otherwise an
        // empty string for "not aboard".
        f["aboard"] = parent && parent->gameObject()->GetComponent<KapalWalk>()
                          ? std::string(parent->gameObject()->Name())
                          : std::string();
        if (auto* body = player->GetComponent<Rigidbody>()) f["kinematic"] = body->isKinematic;
        j["ferry"] = f;
    }
    if (GameObject* train = GameObject::Find("Train"))
        if (auto* ka = train->GetComponent<KAManager>()) {
            Vector3 p = train->transform()->Position();
            nlohmann::json c = {
                {"train", {p.x, p.y, p.z}}, {"closed", ka->CrossingClosed()}, {"maju", ka->Maju}};
            if (ka->animPintu1) {
                // State of animator layer 0; a state without a name is written as an empty string.
                auto info = ka->animPintu1->GetCurrentAnimatorStateInfo(0);
                c["barrier"] = info.name ? *info.name : "";
            }
            if (ka->Parent) {
                Vector3 x = ka->Parent->transform()->Position();
                c["at"] = {x.x, x.y, x.z};
            }
            j["crossing"] = c;
        }
}

}  // namespace ew
