/*
 * Each frame Update passes the player's position to Check, which compares it with the active deep
 * water, the loaded terrains and a fixed floor height. A reason other than None goes to Recover,
 * which moves the vehicle, stops it, counts the event and shows a notice. Recover runs Check on
 * the destination too, so a bad put-back point can't cause a new recovery every frame.
 */
#include "scene/vehicle_recovery.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/terrain.h"
#include "platform/render/terrain_data.h"
#include "scene/deep_water.h"
#include "scene/game_manager.h"
#include "scene/player_notice.h"

namespace ew {

namespace {
// The ground under `p` from the loaded terrains; false when none lies under it.
bool GroundUnder(const Vector3& p, float& height) {
    for (Terrain* t : Terrain::activeTerrains()) {
        const TerrainData* d = t->terrainData.get();
        if (!d) continue;
        const Vector3 o = t->GetPosition();
        // The terrain's position is its low x/z corner and the borders count as inside; where two
        // terrains share an edge, the first in the list answers.
        if (p.x < o.x || p.z < o.z || p.x > o.x + d->size().x || p.z > o.z + d->size().z) continue;
        height = o.y + t->SampleHeight(p);
        return true;
    }
    return false;
}
}  // namespace

void VehicleRecovery::Start() {
    if (!gameManager)
        if (GameObject* gc = GameObject::FindWithTag("GameController"))
            gameManager = gc->GetComponent<GameManager>();
}

VehicleRecovery::Reason VehicleRecovery::Check(const Vector3& p) const {
    // Water is tested before ground, so a vehicle that is both reports DeepWater. With a surface
    // at 10 and underWater 1.5, it counts once y drops below 8.5.
    for (const DeepWater* w : DeepWater::Active())
        if (w->Covers(p) && p.y < w->Surface() - underWater) return Reason::DeepWater;
    float ground = 0;
    // Over a terrain worldFloor plays no part: with ground at -30 and belowGround 3, a vehicle at
    // -31 is fine, though it is lower than the -20 floor.
    if (GroundUnder(p, ground)) return p.y < ground - belowGround ? Reason::BelowGround : Reason::None;
    return p.y < worldFloor ? Reason::OffTheWorld : Reason::None;
}

void VehicleRecovery::Update() {
    GameManager* gm = gameManager.get();
    if (!gm || !gm->player) return;
    Reason why = Check(gm->player->transform()->Position());
    if (why != Reason::None) Recover(why);
}

void VehicleRecovery::Recover(Reason why) {
    GameManager* gm = gameManager.get();
    if (!gm || !gm->player) return;
    Transform* to = gm->Crane ? gm->Crane.get() : gm->Spawnpoint.get();
    if (!to) {
        Debug::LogError("VehicleRecovery: no crane point and no start to put the vehicle back at");
        return;
    }
    if (Check(to->Position()) != Reason::None) {
        // Putting it there would only start it over every frame.
        if (!reportedBadTarget_)
            Debug::LogError(
                "VehicleRecovery: the put-back point {} is itself out of the world; the vehicle stays",
                to->gameObject()->Name());
        // Stays set once raised, so the error is logged a single time while the check itself still
        // runs.
        reportedBadTarget_ = true;
        return;
    }
    GameObject* v = gm->player.get();
    // Read before the move, because the log below reports where the vehicle was lost.
    const Vector3 from = v->transform()->Position();
    v->transform()->SetPositionAndRotation(to->Position(), to->Rotation());
    if (auto* body = v->GetComponent<Rigidbody>()) {
        // Without this the speed gained in the fall would carry on at the put-back point.
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
    }
    ++recoveries;
    const char* what = why == Reason::DeepWater     ? "went into deep water"
                       : why == Reason::BelowGround ? "fell through the ground"
                                                    : "fell off the edge of the world";
    Debug::Log("VehicleRecovery: the vehicle {} at ({:.1f}, {:.1f}, {:.1f}); put back at {}", what, from.x,
               from.y, from.z, to->gameObject()->Name());
    PlayerNotice::Show(std::string("Your vehicle ") + what + ". It is back on the road, free of charge.");
}

void VehicleRecovery::Reflect(TypeBuilder<VehicleRecovery>& t) {
    t.Field("gameManager", &VehicleRecovery::gameManager)
        .Field("belowGround", &VehicleRecovery::belowGround)
        .Field("worldFloor", &VehicleRecovery::worldFloor)
        .Field("underWater", &VehicleRecovery::underWater);
}

}  // namespace ew
