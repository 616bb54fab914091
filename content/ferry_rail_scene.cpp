#include "ferry_rail_scene.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "scene/ferry_side.h"
#include "scene/ka_manager.h"
#include "scene/kapal_walk.h"
#include "scene/waypoint_mover.h"
#include "scene/waypoints_holder.h"
#include "scene_kit.h"

namespace ew::content {

namespace {

using json = nlohmann::json;

constexpr float kHalfLength = 35;   // m: the ferry model's hull runs -35 … 35 along its z
constexpr float kDeckTop = 1.9f;    // m above the waterline
constexpr float kLaneX = -2;        // the car lane's local x (the superstructure is at +6.5)
constexpr float kQuayReach = 4;     // the quay's box reaches 4 m past the dock point
constexpr float kRampLength = 6;    // the stern ramp, and the linkspan model before scaling
constexpr float kRaised = 80;       // degrees the closed ramp stands up
constexpr float kBarrierOpen = 85;  // degrees the open barrier arm points up
constexpr const char* kArm = "CrossingBarrier/Palang";

json Clip(float length, const std::string& path, json keys) {
    return {{"length", length},
            {"curves", json::array({{{"path", path}, {"property", "rotation"}, {"keys", keys}}})}};
}

// A world point given in the frame of an object at `origin` turned `yaw` degrees.
vec3 ToLocal(vec3 world, vec3 origin, float yaw) {
    const float a = yaw * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    const vec3 d = world - origin;
    // local +z is (sin, 0, cos) in the world, local +x is (cos, 0, -sin)
    return {d.x * c - d.z * s, d.y, d.x * s + d.z * c};
}

struct Quay {
    vec3 dock;          // the dock point on the road's end
    float seaward;      // +1: the water lies towards +x of the dock, -1 towards -x
    float edgeX, topY;  // the quay's outer edge and its road surface there
    float linkspan;     // m of sloping bridge from the quay edge down to the ferry's ramp
    float berthX;       // where a berthed ferry's ramp end (stern or bow) lies
};

Quay QuayOf(const WorldModel& w, const Place& dock, float seaward) {
    Quay q;
    q.dock = dock.position;
    q.seaward = seaward;
    q.edgeX = dock.position.x + seaward * kQuayReach;
    q.topY = WorldModel::RoadHeight(dock.position.x);
    // Down to the ferry's lowered ramp; no steeper than about 1 in 7 for a long bus.
    const float drop = q.topY - (w.ferry.waterLevel + kDeckTop + 0.25f);
    q.linkspan = std::clamp(drop / 0.14f, 4.0f, 24.0f);
    q.berthX = q.edgeX + seaward * (q.linkspan + kRampLength - 3);
    return q;
}

// A sloping bridge from the quay's edge down to where a ferry's ramp rests: the ramp model,
// stretched, with a collider of its deck.
void Linkspan(SceneKit& k, const WorldModel& w, const Quay& q, GameObject* parent, const std::string& name) {
    const float lowTop = w.ferry.waterLevel + kDeckTop + 0.25f;
    const float pitch = -std::atan2(q.topY - lowTop, q.linkspan) * 57.29578f;
    // The ramp model reaches along its -z: turned so that -z points to the water.
    GameObject* l = k.Obj(name, parent, {q.edgeX, q.topY - 0.2f, q.dock.z}, q.seaward > 0 ? 270.0f : 90.0f);
    l->transform()->SetLocalEulerAngles({pitch, q.seaward > 0 ? 270.0f : 90.0f, 0});
    l->transform()->SetLocalScale({1, 1, q.linkspan / kRampLength});
    k.ModelOn(l, "models/scenery/ferry_ramp.glb");
    k.Box(l, {0, 0.05f, -kRampLength * 0.5f}, {10, 0.35f, kRampLength});
}

// One ferry berthed with its stern ramp at `from`, sailing to put its bow at `to`.
void Ferry(SceneKit& k, const WorldModel& w, const Quay& from, const Quay& to, const std::string& name) {
    const float y = w.ferry.waterLevel;
    const float yaw = from.seaward > 0 ? 90.0f : 270.0f;
    const vec3 at{from.berthX + from.seaward * kHalfLength, y, from.dock.z};
    // Children: 0 the ramp zone, 1 the ramp, 2 the deck zone, 3 the closing zone (the order the
    // ferry watcher reads), then the hull's colliders and the model.
    GameObject* kapal = k.Obj(name, nullptr, at, yaw);
    // The ramp zone: on the way in, a few metres before the raised ramp's tip.
    const float zoneX = from.berthX - from.seaward * (kRampLength + 3);
    const float into = (zoneX - from.edgeX) * from.seaward;  // m out along the linkspan
    const float surface = into <= 0 ? from.topY
                                    : from.topY + (w.ferry.waterLevel + kDeckTop + 0.25f - from.topY) *
                                                      std::min(1.0f, into / from.linkspan);
    const vec3 zone = ToLocal({zoneX, surface - 0.5f, from.dock.z}, at, yaw);
    k.Zone("PintuKapal", "PintuKapal", kapal, {kLaneX, zone.y, zone.z}, 0, {10, 4, 6});
    GameObject* ramp = k.Obj("Ramp", kapal, {kLaneX, kDeckTop, -kHalfLength});
    ramp->transform()->SetLocalEulerAngles({kRaised, 0, 0});
    k.ModelOn(ramp, "models/scenery/ferry_ramp.glb");
    k.Box(ramp, {0, 0.1f, -kRampLength * 0.5f}, {10, 0.25f, kRampLength});
    auto* anim = ramp->AddComponent<Animator>();
    anim->controller = k.Load<AnimatorController>("anims/ferry_ramp.controller");
    // The deck zone lies well inside, so a long bus is all aboard when the button shows; the
    // closing zone before it raises the ramp once the vehicle is off it.
    k.Zone("Deck", "Kapal", kapal, {kLaneX, kDeckTop, 12}, 0, {9, 4, 30});
    k.Zone("Hambatan", "Hambatan", kapal, {kLaneX, kDeckTop, -14}, 0, {9, 4, 2});
    GameObject* hull = k.Obj("Hull Colliders", kapal);
    k.Box(hull, {kLaneX, kDeckTop - 0.25f, 0}, {12, 0.5f, 2 * kHalfLength});  // the car deck
    k.Box(hull, {-8.9f, kDeckTop + 0.65f, 0}, {0.3f, 1.3f, 68});              // the open side's rail
    k.Box(hull, {6.5f, kDeckTop + 2, 0}, {3.6f, 4, 40});                      // the superstructure
    k.Box(hull, {kLaneX, kDeckTop + 0.1f, kHalfLength + 3}, {10, 0.25f, kRampLength});  // the bow ramp
    k.ModelAt("models/scenery/ferry.glb", kapal, vec3(0), 0, "Ferry Model");
    k.Obj("Horn", kapal, {6.5f, 11, 5})->AddComponent<AudioSource>()->clip =
        k.Load<AudioClip>("sounds/ferry_horn.wav");
    // A kinematic body: it moves by its path, and the tyres of a vehicle on its deck see the
    // deck move with them, so a carried bus's wheels and engine rest.
    auto* hullBody = kapal->AddComponent<Rigidbody>();
    hullBody->isKinematic = true;
    hullBody->useGravity = false;
    hullBody->mass = 900000;
    kapal->AddComponent<KapalWalk>();
    auto* side = kapal->AddComponent<FerrySide>();
    side->shoreX = (w.ferry.waterX0 + w.ferry.waterX1) * 0.5f;
    side->westBerth = from.seaward > 0;

    // The path, outside the ferry so it stays put: ease off the quay, cross, and come in
    // straight on the far road's line; the last point sets the vehicle free.
    GameObject* pathObj = k.Obj(name + " Path");
    auto* path = pathObj->AddComponent<WaypointsHolder>();
    const float endX = to.berthX + to.seaward * kHalfLength;
    struct P {
        float x, z, speed;
    } points[] = {
        {at.x + from.seaward * 25, at.z, 12},  // each speed holds from its point on
        {at.x + (endX - at.x) * 0.3f, at.z + (to.dock.z - at.z) * 0.25f, 0},
        {at.x + (endX - at.x) * 0.6f, at.z + (to.dock.z - at.z) * 0.8f, 0},
        {endX + to.seaward * 50, to.dock.z, 4},
        {endX, to.dock.z, 0},
    };
    int n = 0;
    for (const P& p : points) {
        std::string wname = "W";
        wname += std::to_string(++n);
        GameObject* wo = k.Obj(wname, pathObj, {p.x, y, p.z});
        auto* wp = wo->AddComponent<Waypoint>();
        wp->newMoverSpeed = p.speed;
        path->waypoints.push_back(wp);
    }
    path->waypoints.back()->callFunction = "Hilang";
    auto* mover = kapal->AddComponent<WaypointMover>();
    mover->waypointsHolder = path;
    mover->followingType = FollowingType::Facing;
    mover->loopingType = LoopingType::Once;
    mover->movementSpeed = 4;
    mover->waypointActivationDistance = 0.6f;
    mover->SetEnabled(false);  // the departure button switches it on
}

}  // namespace

json RampController() {
    return {{"defaultState", "Idle"},
            {"states",
             json::array({
                 {{"name", "Idle"}, {"clip", Clip(0.1f, "", json::array({{0, kRaised, 0, 0}}))}},
                 {{"name", "Buka"}, {"clip", Clip(3, "", json::array({{0, kRaised, 0, 0}, {3, 0, 0, 0}}))}},
                 {{"name", "Tutup"}, {"clip", Clip(3, "", json::array({{0, 0, 0, 0}, {3, kRaised, 0, 0}}))}},
             })}};
}

json BarrierController() {
    // The arm is the model's "Palang" node, below the stand-in of the model's root.
    return {
        {"defaultState", "Idle"},
        {"states", json::array({
                       {{"name", "Idle"}, {"clip", Clip(0.1f, kArm, json::array({{0, 0, 0, kBarrierOpen}}))}},
                       {{"name", "KAclose"},
                        {"clip", Clip(4, kArm, json::array({{0, 0, 0, kBarrierOpen}, {4, 0, 0, 0}}))}},
                       {{"name", "KAopen"},
                        {"clip", Clip(4, kArm, json::array({{0, 0, 0, 0}, {4, 0, 0, kBarrierOpen}}))}},
                   })}};
}

void WriteFerryAndRailAnimations(SceneKit& k) {
    k.WriteText("anims/ferry_ramp.controller", RampController().dump(2));
    k.WriteText("anims/crossing_barrier.controller", BarrierController().dump(2));
}

void BuildFerries(SceneKit& k, const WorldModel& w) {
    WriteFerryAndRailAnimations(k);
    // The quays' tops, which the road ends on (their meshes come with the water, colliderless).
    GameObject* quays = k.Obj("Quays");
    const float bed = w.ferry.waterLevel - 8.5f;
    for (const Place* p : {&w.ferry.westDock, &w.ferry.eastDock}) {
        const float s = p == &w.ferry.westDock ? 1.0f : -1.0f;
        const float inland = p->position.x - s * 40, outer = p->position.x + s * kQuayReach;
        const float top = std::min({WorldModel::RoadHeight(inland), WorldModel::RoadHeight(p->position.x),
                                    WorldModel::RoadHeight(outer)}) -
                          0.05f;
        k.Box(k.Obj(p->name, quays), {(inland + outer) * 0.5f, (top + bed) * 0.5f, p->position.z},
              {40 + kQuayReach, top - bed, 24});
    }
    const Quay west = QuayOf(w, w.ferry.westDock, +1), east = QuayOf(w, w.ferry.eastDock, -1);
    Linkspan(k, w, west, quays, "Linkspan West");
    Linkspan(k, w, east, quays, "Linkspan East");
    Ferry(k, w, west, east, "Kapal");
    Ferry(k, w, east, west, "Kapal Timur");
}

void BuildRailCrossing(SceneKit& k, const WorldModel& w) {
    WriteFerryAndRailAnimations(k);
    const RailCrossing& r = w.rail;
    const vec3 along = glm::normalize(r.railway.back() - r.railway.front());
    GameObject* rc = k.Obj("Rail Crossing", nullptr, r.position);
    // Children: 0 the closing zone on the track north of the road, 1 and 2 the barriers (1 with
    // the bell), 3 the traffic stop shown while the barriers are down, 4 the opening zone south.
    k.Zone("KAclose", "KAclose", rc, along * 150.0f, 0, {8, 6, 8});
    auto barrier = [&](const Place& p, const std::string& name) {
        GameObject* b =
            k.ModelAt("models/scenery/crossing_barrier.glb", rc, p.position - r.position, p.yaw, name);
        // Stand-ins for the model's root and its arm, so the animator finds the arm by path.
        GameObject* arm = k.Obj("Palang", k.Obj("CrossingBarrier", b), {0, 1.1f, 0.3f});
        arm->transform()->SetLocalEulerAngles({0, 0, kBarrierOpen});
        b->AddComponent<Animator>()->controller =
            k.Load<AnimatorController>("anims/crossing_barrier.controller");
        return b;
    };
    GameObject* p1 = barrier(r.barrierNorth, "Palang1");
    auto* bell = p1->AddComponent<AudioSource>();
    bell->clip = k.Load<AudioClip>("sounds/rail_bell_loop.wav");
    bell->loop = true;
    bell->playOnAwake = false;
    bell->spatialBlend = 1;
    bell->volume = 0.9f;
    barrier(r.barrierSouth, "Palang2");
    // What traffic stops for while the barriers are down: a zone across both carriageways on
    // the track, not a wall the player could hit.
    GameObject* stop = k.Obj("Sensor", rc);
    stop->SetTag("LampuMerah");
    k.Box(stop, {0, 1, 0}, {8, 2, 18}, true);
    stop->SetActive(false);
    k.Zone("KAopen", "KAopen", rc, -along * 150.0f, 0, {8, 6, 8});

    // The train: forth and back between two points 700 m either side of the road, starting
    // north of it on its way south, so it reaches the closing zone first.
    const float yaw = std::atan2(-along.x, -along.z) * 57.29578f;
    GameObject* train = k.ModelAt("models/scenery/train.glb", nullptr,
                                  r.position + along * 420.0f + vec3(0, 0.08f, 0), yaw, "Train");
    auto* body = train->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    k.Box(train, {0, 2.2f, -31.5f}, {3, 4, 84}, true);  // its volume
    train->AddComponent<KAManager>();
    GameObject* trackObj = k.Obj("Train Path");
    auto* track = trackObj->AddComponent<WaypointsHolder>();
    for (float d : {-700.0f, 700.0f}) {
        auto* wp =
            k.Obj(d < 0 ? "South End" : "North End", trackObj, r.position + along * d + vec3(0, 0.08f, 0))
                ->AddComponent<Waypoint>();
        wp->delay = 8;
        track->waypoints.push_back(wp);
    }
    auto* mover = train->AddComponent<WaypointMover>();
    mover->waypointsHolder = track;
    mover->followingType = FollowingType::Facing;
    mover->loopingType = LoopingType::PingPong;
    mover->movementSpeed = 22;
    mover->waypointActivationDistance = 1;
}

}  // namespace ew::content
