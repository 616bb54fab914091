#include "world_life.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "camera/cam_invert.h"
#include "camera/camera_minimap.h"
#include "camera/camera_rotate.h"
#include "camera/camera_texture.h"
#include "image.h"
#include "palette.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scene/waypoint.h"
#include "scene/waypoint_mover.h"
#include "scene/waypoints_holder.h"
#include "scene_kit.h"
#include "world/bicycle_run.h"
#include "world/character_walk.h"
#include "world/cloud_script.h"
#include "world/day_and_night_control.h"
#include "world/flag_animated_mesh.h"
#include "world/idle_animator.h"
#include "world/night_sky.h"
#include "world/sapi_walk.h"

namespace ew::content {

namespace {

using nlohmann::json;
constexpr float kPi = 3.14159265f;
// Sets both the number of frame nodes and the phase step between them, so the wave still closes if
// it is changed. Two-digit names allow up to 99.
constexpr int kFlagFrames = 12;

// A deterministic generator of its own, so the life of a chunk does not shift the chunk's
// other random placements.
struct LifeRng {
    // Xorshift state. At 0 it would stay 0 for good; the added 7 keeps seed 0 from ending there.
    uint32_t s;
    explicit LifeRng(uint32_t seed) : s(seed * 2246822519u + 7u) {}
    float Unit() {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        // Keeps the top 24 bits and divides by 2^24. A float holds 24 bits exactly, so the result
        // can be 0 but never rounds up to 1.
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Unit(); }
    int Int(int n) { return static_cast<int>(Unit() * static_cast<float>(n)) % n; }
};

// A grid surface given by `at(u, v)` (u, v in 0..1), both faces, normals by finite differences.
template <class F>
void Sheet(MeshBuilder& b, int mat, int nu, int nv, F at, bool twoSided) {
    // The back face gets vertices of its own because its normals are the reverse of the front's. A
    // 10 by 4 grid has 11 * 5 = 55 vertices and 80 triangles per face, so twice that when
    // two-sided.
    for (int side = 0; side < (twoSided ? 2 : 1); ++side) {
        // Indices count from the builder's first vertex, so what is already in it, the front face
        // included, has to be added on.
        const uint32_t base = static_cast<uint32_t>(b.vertices.size());
        for (int j = 0; j <= nv; ++j)
            for (int i = 0; i <= nu; ++i) {
                float u = static_cast<float>(i) / nu, v = static_cast<float>(j) / nv;
                vec3 p = at(u, v);
                // The sample points are clamped to the sheet, so at u = 0 the difference runs from
                // 0 to 0.01 instead of both ways. Its length does not matter, as the cross product
                // is normalised.
                vec3 du = at(std::min(u + 0.01f, 1.0f), v) - at(std::max(u - 0.01f, 0.0f), v);
                vec3 dv = at(u, std::min(v + 0.01f, 1.0f)) - at(u, std::max(v - 0.01f, 0.0f));
                vec3 n = glm::normalize(glm::cross(du, dv));
                b.vertices.push_back({p, side ? -n : n, {u, v}});
            }
        SubMesh sm{mat, {}};
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                // Corners of one cell: a, its neighbour c along u, d one row further along v, and
                // e opposite a.
                uint32_t a = base + static_cast<uint32_t>(j * (nu + 1) + i), c = a + 1,
                         d = a + static_cast<uint32_t>(nu + 1), e = d + 1;
                // The back face lists the same triangles in reverse order, so that its winding
                // matches its flipped normals.
                if (side == 0)
                    sm.indices.insert(sm.indices.end(), {a, c, e, a, e, d});
                else
                    sm.indices.insert(sm.indices.end(), {a, e, c, a, d, e});
            }
        b.subMeshes.push_back(sm);
    }
}

// The cloth hangs from the pole at x = 0, 1.6 m long and 1 m high; a wave runs out along it.
vec3 Cloth(float u, float v, float phase) {
    const float x = u * 1.6f;
    // The top edge (v = 1) is at y = 0 by the pole and the bottom edge at -1; the free end droops
    // 0.08 more. The large wave is scaled by u, so it vanishes at the pole and is widest at the
    // free end. The phase enters only through sines, so a full turn of it gives the same shape
    // again.
    return {x, v * 1.0f - 1.0f - 0.08f * u * u,
            0.3f * u * std::sin(u * 2.4f * kPi - phase) + 0.04f * std::sin(v * kPi + phase)};
}

Model FlagFrames() {
    Model m("FlagFrames");
    int cloth = m.Mat(pal::Solid("FlagCloth", 0.85f, 0.12f, 0.1f, 0.9f));
    for (int f = 0; f < kFlagFrames; ++f) {
        char name[16];
        // Numbered from 1 with a leading zero, Frame01 to Frame12, so sorting by name gives the
        // order of the wave.
        std::snprintf(name, sizeof name, "Frame%02d", f + 1);
        int n = m.Add(name, 0);
        // Steps of 30 degrees from 0 to 330. A frame at 360 would equal the first one and make the
        // loop stall for a frame.
        const float phase = 2 * kPi * static_cast<float>(f) / kFlagFrames;
        Sheet(
            m.Mesh(n), cloth, 10, 4, [phase](float u, float v) { return Cloth(u, v, phase); }, true);
        m.node(n).extras = {{"active", false}};  // read by the flip-book, never drawn
    }
    return m;
}

Model FlagPole() {
    Model m("FlagPole");
    int steel = m.Mat(pal::Steel());
    m.Mesh(m.Add("Pole", 0))
        .AddCylinder(vec3(0, 3.5f, 0), vec3(0, 1, 0), 0.05f, 7.0f, 8, steel, true, 0.035f);
    int cloth = m.Mat(pal::Solid("FlagCloth", 0.85f, 0.12f, 0.1f, 0.9f));
    int c = m.Add("Cloth", 0, vec3(0.05f, 6.9f, 0));
    Sheet(
        m.Mesh(c), cloth, 10, 4, [](float u, float v) { return Cloth(u, v, 0); }, true);
    return m;
}

// One big sheet facing down, 4 km across; the cloud picture repeats over it.
Model CloudLayer() {
    Model m("CloudLayer");
    int mat = m.Mat(pal::Solid("Clouds", 1, 1, 1));
    MeshBuilder& b = m.Mesh(m.Add("Sheet", 0));
    const float s = 2000;
    // The picture's coordinates run once over the sheet; the repeats come from the material
    // written in WriteLifeAssets.
    b.vertices = {{{-s, 0, -s}, {0, -1, 0}, {0, 0}},
                  {{s, 0, -s}, {0, -1, 0}, {1, 0}},
                  {{s, 0, s}, {0, -1, 0}, {1, 1}},
                  {{-s, 0, s}, {0, -1, 0}, {0, 1}}};
    b.subMeshes.push_back({mat, {0, 1, 2, 0, 2, 3}});
    return m;
}

// A mirror's glass, facing the driver (-z); u runs to the driver's right. Model texture
// coordinates count rows from the top of a picture, a camera's picture has its first row at
// the bottom: v runs down the glass.
Model MirrorGlass() {
    Model m("MirrorGlass");
    int mat = m.Mat(pal::Solid("MirrorPicture", 1, 1, 1));
    MeshBuilder& b = m.Mesh(m.Add("Glass", 0));
    // Half sizes: the glass is 0.16 wide and 0.36 high. AddMirrorViews uses the same ratio for the
    // camera's aspect and its 96 by 216 picture, so a change here has to be made there too.
    const float w = 0.08f, h = 0.18f;
    b.vertices = {{{-w, -h, 0}, {0, 0, -1}, {0, 1}},
                  {{-w, h, 0}, {0, 0, -1}, {0, 0}},
                  {{w, h, 0}, {0, 0, -1}, {1, 0}},
                  {{w, -h, 0}, {0, 0, -1}, {1, 1}}};
    b.subMeshes.push_back({mat, {0, 1, 2, 0, 2, 3}});
    return m;
}

// ---- clips: rotation keys in degrees on named parts, one pass of `length` seconds
json Curve(const std::string& path, const char* property, const std::vector<std::vector<float>>& keys) {
    // Each key is a time in seconds followed by x, y and z. The path is counted from the object
    // that carries the Animator.
    json k = json::array();
    for (auto& key : keys) k.push_back(key);
    return {{"path", path}, {"property", property}, {"keys", k}};
}
// A swing about x: `amp` degrees either side of `rest`, `phase` 0 or 0.5 of the cycle.
json Swing(const std::string& path, float length, float rest, float amp, float phase, char axis = 'x') {
    std::vector<std::vector<float>> keys;
    // Nine keys cover one full cycle, and the last equals the first, so a looped clip has no jump.
    // With length 1.1, rest 0, amp 24 and phase 0, the angle is 24 at 0.275 s, 0 at 0.55 s and -24
    // at 0.825 s.
    for (int i = 0; i <= 8; ++i) {
        float t = length * static_cast<float>(i) / 8;
        float a = rest + amp * std::sin(2 * kPi * (static_cast<float>(i) / 8 + phase));
        // The two other axes are keyed at 0, so a swing holds them there rather than leaving them
        // free.
        keys.push_back({t, axis == 'x' ? a : 0.0f, axis == 'y' ? a : 0.0f, axis == 'z' ? a : 0.0f});
    }
    return Curve(path, "rotation", keys);
}
json Clip(float length, bool loop, json curves) {
    return {{"length", length}, {"loop", loop}, {"curves", curves}};
}
json State(const std::string& name, json clip) {
    return {{"name", name}, {"clip", clip}};
}

// Left and right legs are half a cycle apart, and each arm swings with the opposite leg. The knees
// use the same value for rest and swing, so they bend from 0 to twice `knee` (18 gives 0 to 36)
// and never backwards. The hips rise by `bob` twice a cycle, once for each step. Their keys are
// whole positions, not offsets, and PersonIdle uses the same rest height of 0.95.
json PersonGait(float length, float leg, float knee, float arm, float bob) {
    return json::array({Swing("Hips/UpperLeg_L", length, 0, leg, 0),
                        Swing("Hips/UpperLeg_R", length, 0, leg, 0.5f),
                        Swing("Hips/UpperLeg_L/LowerLeg_L", length, knee, knee, 0.25f),
                        Swing("Hips/UpperLeg_R/LowerLeg_R", length, knee, knee, 0.75f),
                        Swing("Hips/Spine/UpperArm_L", length, 0, arm, 0.5f),
                        Swing("Hips/Spine/UpperArm_R", length, 0, arm, 0),
                        Curve("Hips", "position",
                              {{0, 0, 0.95f, 0},
                               {length / 4, 0, 0.95f + bob, 0},
                               {length / 2, 0, 0.95f, 0},
                               {length * 3 / 4, 0, 0.95f + bob, 0},
                               {length, 0, 0.95f, 0}})});
}
// The single keys put hips, legs and arms into the standing pose, because the gait and sitting
// clips leave them elsewhere. The last curve then adds the one movement that tells this idle from
// the others.
json PersonIdle(float length, const char* part, float amp, char axis) {
    return json::array(
        {Curve("Hips", "position", {{0, 0, 0.95f, 0}}), Curve("Hips/UpperLeg_L", "rotation", {{0, 0, 0, 0}}),
         Curve("Hips/UpperLeg_R", "rotation", {{0, 0, 0, 0}}),
         Curve("Hips/UpperLeg_L/LowerLeg_L", "rotation", {{0, 0, 0, 0}}),
         Curve("Hips/UpperLeg_R/LowerLeg_R", "rotation", {{0, 0, 0, 0}}),
         Curve("Hips/Spine/UpperArm_L", "rotation", {{0, 0, 0, 0}}),
         Curve("Hips/Spine/UpperArm_R", "rotation", {{0, 0, 0, 0}}), Swing(part, length, 0, amp, 0, axis)});
}

std::string PeopleClips() {
    // The hips drop from 0.95 to 0.55. The thighs turn by -85 and the knees by 85, which cancel,
    // so the shins hang straight down.
    json sit = json::array({Curve("Hips", "position", {{0, 0, 0.55f, 0.1f}}),
                            Curve("Hips/UpperLeg_L", "rotation", {{0, -85, 0, 0}}),
                            Curve("Hips/UpperLeg_R", "rotation", {{0, -85, 0, 0}}),
                            Curve("Hips/UpperLeg_L/LowerLeg_L", "rotation", {{0, 85, 0, 0}}),
                            Curve("Hips/UpperLeg_R/LowerLeg_R", "rotation", {{0, 85, 0, 0}}),
                            Curve("Hips/Spine/UpperArm_L", "rotation", {{0, -20, 0, 0}}),
                            Curve("Hips/Spine/UpperArm_R", "rotation", {{0, -20, 0, 0}})});
    // The clip does not loop: after 6 s the state hands over to idle1 through `next`, so a seated
    // person ends up standing without a further request.
    json sitState = State("sit", Clip(6, false, sit));
    sitState["next"] = "idle1";
    sitState["nextDuration"] = 0.1f;
    json c = {
        {"defaultState", "idle1"},
        {"states",
         json::array({State("walk", Clip(1.1f, true, PersonGait(1.1f, 24, 18, 20, 0.025f))),
                      State("run", Clip(0.7f, true, PersonGait(0.7f, 40, 40, 45, 0.05f))),
                      State("idle1", Clip(3, true, PersonIdle(3, "Hips/Spine", 2, 'x'))),
                      State("idle2", Clip(4, true, PersonIdle(4, "Hips/Spine/Head", 30, 'y'))),
                      State("idle3", Clip(2.5f, true, PersonIdle(2.5f, "Hips/Spine/UpperArm_R", 25, 'z'))),
                      sitState})}};
    return c.dump(1);
}

std::string CyclistController() {
    // The thighs swing between -82 and -38 and the knees between 30 and 90, the two legs half a
    // turn apart as on a crank. The hips have no key, so the rider stays where the model seats
    // him.
    auto pedal = [](float length) {
        return json::array({Swing("Hips/UpperLeg_L", length, -60, 22, 0),
                            Swing("Hips/UpperLeg_R", length, -60, 22, 0.5f),
                            Swing("Hips/UpperLeg_L/LowerLeg_L", length, 60, 30, 0.25f),
                            Swing("Hips/UpperLeg_R/LowerLeg_R", length, 60, 30, 0.75f)});
    };
    // Each knee angle cancels its thigh angle, 40 against -40 and 60 against -60, so both shins
    // stay upright with one foot higher than the other.
    json still = json::array({Curve("Hips/UpperLeg_L", "rotation", {{0, -40, 0, 0}}),
                              Curve("Hips/UpperLeg_R", "rotation", {{0, -60, 0, 0}}),
                              Curve("Hips/UpperLeg_L/LowerLeg_L", "rotation", {{0, 40, 0, 0}}),
                              Curve("Hips/UpperLeg_R/LowerLeg_R", "rotation", {{0, 60, 0, 0}})});
    json c = {{"defaultState", "idle1"},
              {"states", json::array({State("Take 001", Clip(1.0f, true, pedal(1.0f))),
                                      State("run", Clip(0.6f, true, pedal(0.6f))),
                                      State("idle1", Clip(1, true, still))})}};
    return c.dump(1);
}

// Cows and goats share their part names (Body, Neck, Head, Tail, Leg_FL ...).
std::string HerdController() {
    // Diagonal legs move nearly together, the rear one a tenth of a cycle off its partner, and the
    // other pair follows half a cycle later.
    auto legs = [](float length, float amp) {
        return json::array(
            {Swing("Body/Leg_FL", length, 0, amp, 0), Swing("Body/Leg_RR", length, 0, amp, 0.1f),
             Swing("Body/Leg_FR", length, 0, amp, 0.5f), Swing("Body/Leg_RL", length, 0, amp, 0.6f),
             Swing("Body/Neck", length, 0, 4, 0), Swing("Body/Tail", length, 0, 8, 0, 'z')});
    };
    // The standing clips key all four legs at 0, so that an animal coming out of a walk does not
    // keep a leg raised. `extra` has to be an array of curves; they are added one by one behind
    // the legs.
    auto stand = [](const json& extra) {
        json a = json::array({Curve("Body/Leg_FL", "rotation", {{0, 0, 0, 0}}),
                              Curve("Body/Leg_FR", "rotation", {{0, 0, 0, 0}}),
                              Curve("Body/Leg_RL", "rotation", {{0, 0, 0, 0}}),
                              Curve("Body/Leg_RR", "rotation", {{0, 0, 0, 0}})});
        for (auto& e : extra) a.push_back(e);
        return a;
    };
    // The neck is held down at 55 degrees and dips to 60 halfway. It ends on its starting value,
    // so the 3 s loop shows no step.
    json eat =
        stand(json::array({Curve("Body/Neck", "rotation", {{0, 55, 0, 0}, {1.5f, 60, 4, 0}, {3, 55, 0, 0}}),
                           Swing("Body/Neck/Head", 1.5f, 10, 8, 0), Swing("Body/Tail", 3, 0, 12, 0, 'z')}));
    json idle1 = stand(
        json::array({Curve("Body/Neck", "rotation", {{0, 0, 0, 0}}), Swing("Body/Tail", 2, 0, 15, 0, 'z')}));
    json idle2 =
        stand(json::array({Swing("Body/Neck", 5, 0, 25, 0, 'y'), Swing("Body/Tail", 2.5f, 0, 15, 0, 'z')}));
    json c = {{"defaultState", "idle1"},
              {"states",
               json::array({State("walk", Clip(1.4f, true, legs(1.4f, 18))),
                            State("run", Clip(0.7f, true, legs(0.7f, 32))), State("eat", Clip(3, true, eat)),
                            State("idle1", Clip(2, true, idle1)), State("idle2", Clip(5, true, idle2))})}};
    return c.dump(1);
}

std::string ChickenClips() {
    // The head is down after 0.15 s and up again at 0.3 s; the repeated zero at 1.2 s is the pause
    // before the next peck.
    json peck = json::array({Curve("Body/Head", "rotation",
                                   {{0, 0, 0, 0}, {0.15f, 60, 0, 0}, {0.3f, 0, 0, 0}, {1.2f, 0, 0, 0}})});
    json look = json::array({Swing("Body/Head", 2, 0, 35, 0, 'y')});
    json walk = json::array({Swing("Body/Leg_L", 0.5f, 0, 30, 0), Swing("Body/Leg_R", 0.5f, 0, 30, 0.5f),
                             Swing("Body/Head", 0.5f, 0, 10, 0)});
    json c = {
        {"defaultState", "idle1"},
        {"states", json::array({State("idle1", Clip(2, true, look)), State("peck", Clip(1.2f, true, peck)),
                                State("walk", Clip(0.5f, true, walk))})}};
    return c.dump(1);
}

Animator* AnimateModel(SceneKit& k, GameObject* on, const std::string& rootNode,
                       const std::string& controller) {
    GameObject* standIn = k.Obj(rootNode, on);
    auto* a = standIn->AddComponent<Animator>();
    a->controller = k.Load<AnimatorController>(controller);
    return a;
}

// Waypoints are numbered from 1 and kept in the order of `pts`. The points are positions below
// `parent`, so they match the world only while the parents stand at the origin, as the objects
// made here without a position do. Where `delays` is shorter than `pts`, the remaining waypoints
// keep their own default delay.
WaypointsHolder* Path(SceneKit& k, GameObject* parent, const std::string& name, const std::vector<vec3>& pts,
                      const std::vector<float>& delays = {}) {
    GameObject* root = k.Obj(name, parent);
    auto* h = root->AddComponent<WaypointsHolder>();
    for (size_t i = 0; i < pts.size(); ++i) {
        GameObject* wp = k.Obj("Waypoint" + std::to_string(i + 1), root, pts[i]);
        auto* w = wp->AddComponent<Waypoint>();
        if (i < delays.size()) w->delay = delays[i];
        h->waypoints.push_back(w);
    }
    return h;
}

WaypointMover* Mover(GameObject* go, WaypointsHolder* path, float speed, LoopingType loop) {
    auto* m = go->AddComponent<WaypointMover>();
    m->waypointsHolder = path;
    m->followingType = FollowingType::SmoothFacing;
    m->damping = 4;
    m->loopingType = loop;
    m->movementSpeed = speed;
    // Lets several walkers share one path: each is placed somewhere along it and joins at the
    // waypoint near it, instead of heading for the first one.
    m->StartFromNearest = true;
    m->waypointActivationDistance = 0.6f;
    return m;
}

float Yaw(vec3 d) {
    // Heading in degrees about the vertical: 0 looks along +z, 90 along +x. The height of `d`
    // plays no part.
    return std::atan2(d.x, d.z) * 57.29578f;
}

void Flag(SceneKit& k, GameObject* parent, GameObject* frames, vec3 at, float yaw) {
    GameObject* pole = k.ModelAt("models/scenery/flag_pole.glb", parent, at, yaw, "Flag");
    GameObject* root = k.Obj("FlagPole", pole);
    GameObject* cloth = k.Obj("Cloth", root, vec3(0.05f, 6.9f, 0));
    auto* f = cloth->AddComponent<FlagAnimatedMesh>();
    f->meshContainerFBX = frames;
    f->playSpeed = 14;
    f->playSpeedRandom = 3;
    f->randomSpeedLoop = true;
    f->randomStartDelay = {0, 0.5f};
}

}  // namespace

// The names come back as models/scenery/<name>.glb where the models are placed. The entries are
// functions, so listing them builds nothing yet.
std::vector<NamedModel> LifeModels() {
    return {{"flag_frames", FlagFrames},
            {"flag_pole", FlagPole},
            {"cloud_layer", CloudLayer},
            {"mirror_glass", MirrorGlass}};
}

void WriteLifeAssets(SceneKit& k) {
    k.WriteText("anims/life_people.controller", PeopleClips());
    k.WriteText("anims/life_cyclist.controller", CyclistController());
    k.WriteText("anims/life_herd.controller", HerdController());
    k.WriteText("anims/life_chicken.controller", ChickenClips());
    // Soft white puffs on a clear ground: the picture repeats, so its edges wrap round.
    Image img(256, 256, Rgba(1, 1, 1, 0));
    // A fixed seed, so each build draws the same sky.
    LifeRng rng(99);
    // a few clumps of overlapping puffs, most of the sky left clear
    for (int clump = 0; clump < 7; ++clump) {
        const float x0 = rng.Range(0, 256), y0 = rng.Range(0, 256);
        for (int i = 0; i < 6; ++i) {
            const float cx = x0 + rng.Range(-22, 22), cy = y0 + rng.Range(-10, 10), r = rng.Range(7, 16);
            // Each puff is drawn nine times, shifted by a whole picture each way. A puff of radius
            // 10 at x = 250 runs 4 pixels over the right edge, and its copy at x = -6 fills those
            // 4 pixels on the left.
            for (int dx : {-256, 0, 256})
                for (int dy : {-256, 0, 256})
                    img.FillCircle(cx + static_cast<float>(dx), cy + static_cast<float>(dy), r,
                                   Rgba(1, 1, 1, 0.3f + 0.1f * rng.Unit()));
        }
    }
    img.WritePng(k.FullPath("textures/clouds.png"));
    // Six repeats over the 4000 m sheet make one picture about 667 m wide. Raising the tiling
    // shrinks the clouds without touching the mesh.
    json mat = {{"shader", "Cloud"},
                {"colors", {{"_Color", {1, 1, 1, 1}}, {"_CloudColor", {1, 1, 1, 1}}}},
                {"vectors", {{"_MainTex_ST", {6, 6, 0, 0}}}},
                {"textures", {{"_MainTex", "textures/clouds.png"}}}};
    k.WriteText("materials/cloud_layer.mat.json", mat.dump(1));
}

void AddPlayLife(SceneKit& k, GameObject* sun, GameObject* canvas, GameObject* camera, GameObject* hud) {
    auto* cycle = k.Obj("DayAndNight")->AddComponent<DayAndNightControl>();
    cycle->directionalLight = sun->GetComponent<Light>();
    cycle->SecondsInAFullDay = kDaySeconds;
    cycle->currentTime = 0.3f;  // a drive starts in the morning, with the sun up
    cycle->morning = {0.62f, 0.55f, 0.48f, 1};
    cycle->noon = {0.50f, 0.56f, 0.64f, 1};
    cycle->afternoon = {0.58f, 0.50f, 0.42f, 1};
    cycle->evening = {0.28f, 0.24f, 0.32f, 1};
    cycle->night = {0.10f, 0.12f, 0.20f, 1};
    k.Obj("NightSky")->AddComponent<NightSky>();

    GameObject* clouds = k.Obj("Clouds");
    clouds->AddComponent<CloudScript>();
    GameObject* layer = k.ModelAt("models/scenery/cloud_layer.glb", clouds, {0, 420, 0}, 0, "Cloud Layer");
    GameObject* sheetRoot = k.Obj("CloudLayer", layer);
    GameObject* sheet = k.Obj("Sheet", sheetRoot);
    auto* mr = sheet->AddComponent<MeshRenderer>();
    mr->SetSharedMaterial(k.Load<Material>("materials/cloud_layer.mat.json"));
    mr->castShadows = false;
    cycle->Cloud = sheet;

    // The map camera draws into the HUD minimap at the top left, under the route bar.
    RectTransform* frame = k.Ui("Minimap", canvas, {0, 1}, {0, 1}, {0, 1}, {142, -135}, {300, 300});
    k.Panel(frame, {0.06f, 0.10f, 0.18f, 0.92f});
    // The picture is anchored to all four corners of the frame and made 12 smaller each way, which
    // leaves a border of 6 on every side: 288 inside 300.
    RectTransform* pic = k.Ui("Map", frame->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-12, -12});
    auto* raw = pic->gameObject()->AddComponent<RawImage>();
    // The picture only shows something, so it must not catch touches meant for the interface.
    raw->raycastTarget = false;
    RectTransform* dot = k.UiCentered("You", pic->gameObject(), {0.5f, 0.5f}, {-8, -40}, {16, 16});
    k.Panel(dot, {1.0f, 0.67f, 0.10f, 1});
    GameObject* mapCam = k.Obj("Map Camera", nullptr, {0, 40, 0});
    auto* mc = mapCam->AddComponent<Camera>();
    mc->fieldOfView = 60;
    mc->farClipPlane = 150;  // it looks down from 30 m: nothing farther shows on the map
    mc->depth = -5;
    mc->minObjectRadius = 1.5f;  // from above people and small props are specks: cars and buildings stay
    mapCam->AddComponent<CameraMinimap>();
    auto* tex = mapCam->AddComponent<CameraTexture>();
    // Square like its frame, so the map is not stretched.
    tex->width = tex->height = 256;
    tex->image = raw;
    tex->frameInterval = 2;  // the map at half the frame rate, in the frames the mirrors skip

    // Look left and right while held, from the HUD buttons left of HIDE (and from keys).
    auto* look = camera->AddComponent<CameraRotate>();
    struct B {
        const char* name;
        const char* caption;
        float x;
        const char* down;
        const char* up;
    };
    // The buttons are 92 wide, so the first one ends at 1232 and leaves a gap of 11 before the
    // second. The last two strings are method names on CameraRotate, bound by name: renaming a
    // method there means changing them here.
    for (B b : {B{"ButtonLookLeft", "< LOOK", 1140, "KeKiri", "NoKiri"},
                B{"ButtonLookRight", "LOOK >", 1243, "KeKanan", "NoKanan"}}) {
        RectTransform* rt = k.Ui(b.name, hud, {0, 1}, {0, 1}, {0, 1}, {b.x, -138}, {92, 102});
        k.Panel(rt, {0.12f, 0.19f, 0.32f, 0.9f});
        k.Label(k.Ui("Caption", rt->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), b.caption,
                24, Color::white(), TextAnchor::MiddleCenter, true);
        auto* t = rt->gameObject()->AddComponent<EventTrigger>();
        // Press and release are both bound, since the look lasts as long as the button is held:
        // without the release call nothing here would tell CameraRotate to stop.
        for (auto [type, method] : {std::pair{EventTriggerType::PointerDown, b.down},
                                    std::pair{EventTriggerType::PointerUp, b.up}}) {
            t->triggers.push_back({type, {}});
            t->triggers.back().callback.AddCall(look, method);
        }
    }
}

void AddMirrorViews(SceneKit& k, GameObject* spionSet, const Model& model) {
    // A vehicle without a mirror set gets no mirror cameras; WireVehicle passes the reference in
    // unchecked.
    if (!spionSet) return;
    for (const char* part : {"Spion_Kiri", "Spion_Kanan"}) {
        int n = model.Find(part);
        if (n < 0) continue;
        const float sd = std::string(part) == "Spion_Kiri" ? -1.0f : 1.0f;
        // The node's position is relative to its parent, so it fits the frame of `spionSet` only
        // while the mirror arms are direct children of that node. `sd` is -1 on the left and 1 on
        // the right, which moves the glass outwards on either side.
        const vec3 glass = model.node(n).position + vec3(sd * 0.32f, -0.35f, 0.304f);
        GameObject* g =
            k.ModelAt("models/scenery/mirror_glass.glb", spionSet, glass, 0, std::string("Glass ") + part);
        GameObject* gr = k.Obj("MirrorGlass", g);
        auto* surface = k.Obj("Glass", gr)->AddComponent<MeshRenderer>();
        surface->castShadows = false;
        // Looking back past the vehicle's side, a little outwards.
        GameObject* camObj = k.Obj(std::string("Mirror Camera ") + part, spionSet,
                                   glass + vec3(sd * 0.1f, 0, 0.1f), 180 - sd * 8);
        auto* cam = camObj->AddComponent<Camera>();
        cam->fieldOfView = 28;
        cam->nearClipPlane = 0.5f;
        cam->farClipPlane = 150;  // a mirror shows the road just behind
        cam->depth = -4;
        // Width by height of the glass, about 0.44, the same as 96 by 216. A different ratio in
        // any of the three would distort the picture.
        cam->SetAspect(0.16f / 0.36f);
        camObj->AddComponent<CamInvert>();
        auto* tex = camObj->AddComponent<CameraTexture>();
        tex->width = 96;
        tex->height = 216;
        tex->surface = surface;
        // Both mirrors draw every second frame, in the frames the map camera leaves out, so the
        // extra views do not all fall on one frame.
        tex->frameInterval = 2;
        tex->frameOffset = 1;
    }
}

void AddLampLight(SceneKit& k, GameObject* lamp) {
    GameObject* root = k.Obj("StreetLamp", lamp);
    // The light hangs 0.2 below the head, so it ends up 7.75 m high and 1.7 m out from the lamp's
    // origin.
    GameObject* head = k.Obj("LampHead", root, {0, 7.95f, 1.7f});
    GameObject* light = k.Obj("Light", head, {0, -0.2f, 0});
    auto* l = light->AddComponent<Light>();
    l->type = LightType::Point;
    l->color = {1.0f, 0.82f, 0.55f, 1};
    l->intensity = 0.9f;
    l->range = 12;
    l->shadows = LightShadows::None;
    l->nightOnly = true;
}

// `chunk` counts from 1, and 0 would index far outside the chunk list. `ground(x, z)` gives the
// terrain height, which is used for the herds. Every random value comes from one sequence, so an
// extra draw anywhere changes the placements that follow it in the chunk.
void AddChunkLife(SceneKit& k, const WorldModel& w, int chunk,
                  const std::function<float(float, float)>& ground) {
    const City& city = w.CityInChunk(chunk);
    const Chunk& ch = w.chunks[static_cast<size_t>(chunk - 1)];
    LifeRng rng(static_cast<uint32_t>(chunk) * 104729u);
    GameObject* life = k.Obj("Life");
    const std::string peopleCtl = "anims/life_people.controller";

    // ---- people on the sidewalks: a path along each side, walked both ways with pauses
    int person = 0;
    for (size_t si = 0; si < city.sides.size(); ++si) {
        const StreetSide& side = city.sides[si];
        const vec3 f = side.Along(), r = side.Right();
        const float len = glm::distance(side.from, side.to);
        // Too short for a walk: such a side gets no pedestrians and no path.
        if (len < 40) continue;
        // `d` is the distance along the side and `off` the distance from its line, turned to the
        // correct side by the sign of side.side. The 0.15 lifts the point to walking height.
        auto along = [&](float d, float off) {
            return side.from + f * d + r * (side.side * off) + vec3(0, 0.15f, 0);
        };
        std::vector<vec3> pts;
        std::vector<float> delays;
        // Points every 28 m, then one more 6 m before the end. A side of 100 m gets 6, 34, 62, 90
        // and 94. The last point has no entry in `delays`, so it keeps the default.
        for (float d = 6; d < len - 6; d += 28) {
            pts.push_back(along(d, 8.3f));
            // About three points in ten get a pause of 2 to 5 s. The pause belongs to the
            // waypoint, so all walkers on this path share the same resting places.
            delays.push_back(rng.Unit() < 0.3f ? rng.Range(2, 5) : 0.0f);
        }
        pts.push_back(along(len - 6, 8.3f));
        WaypointsHolder* path = Path(k, life, "Sidewalk " + std::to_string(si + 1), pts, delays);
        // At least two per side: 60 m still gets 2, while 200 m gets 4.
        const int walkers = std::max(2, static_cast<int>(len / 45));  // a busy town: one every 45 m or so
        for (int i = 0; i < walkers; ++i) {
            const int variant = 1 + (person++ % 6);
            // Each walker has a slot of its own and a random place in its middle part. With 4
            // walkers on 200 m, the second starts between 60 and 90 m, so no two start closer than
            // 20 m.
            const float d =
                len * (static_cast<float>(i) + rng.Range(0.2f, 0.8f)) / static_cast<float>(walkers);
            GameObject* p = k.Obj("Pedestrian", life, along(d, 8.3f), Yaw(f));
            k.ModelOn(p, "models/scenery/person_" + std::to_string(variant) + ".glb");
            AnimateModel(k, p, "Person" + std::to_string(variant), peopleCtl);
            Mover(p, path, rng.Range(1.1f, 1.5f), LoopingType::PingPong);
            p->AddComponent<CharacterWalk>();
        }
        // a cyclist on the long sides, on the outer part of the walk
        if (len > 250) {
            // The lane is 2.4 m further out than the walkers' path, so cyclists do not ride
            // through them. Two end points are enough, as the run is straight and goes back and
            // forth.
            WaypointsHolder* lane = Path(k, life, "Cycle Lane " + std::to_string(si + 1),
                                         {along(8, 10.7f), along(len - 8, 10.7f)});
            GameObject* c = k.Obj("Cyclist", life, along(len * 0.5f, 10.7f), Yaw(f));
            k.ModelOn(c, "models/scenery/cyclist.glb");
            AnimateModel(k, c, "Cyclist", "anims/life_cyclist.controller");
            // At 4 m/s a cyclist covers far more ground per frame than a walker, so a waypoint
            // counts as reached from further away.
            Mover(c, lane, 4.0f, LoopingType::PingPong)->waypointActivationDistance = 1.5f;
            c->AddComponent<BicycleRun>();
            // idle groups by the shelter, waiting for a bus
            const float at = side.side > 0 ? 110.0f : 90.0f;
            for (int g = 0; g < 3; ++g) {
                // Reads `person` without advancing it. The steps 0, 2 and 4 give three different
                // models within one group.
                const int variant = 1 + ((person + g * 2) % 6);
                vec3 pos =
                    along(at - 5.5f - 1.1f * static_cast<float>(g), 9.6f + 0.5f * static_cast<float>(g % 2));
                // Turned back towards the street, then up to 30 degrees either way so that they do
                // not stand like a rank.
                GameObject* p =
                    k.Obj("Waiting", life, pos, Yaw(r * static_cast<float>(-side.side)) + rng.Range(-30, 30));
                k.ModelOn(p, "models/scenery/person_" + std::to_string(variant) + ".glb");
                AnimateModel(k, p, "Person" + std::to_string(variant), peopleCtl);
                p->AddComponent<PeopleController>()->animNames = {"idle1", "idle2", "idle3"};
            }
        }
    }
    // people chatting by the terminal
    for (int g = 0; g < 4; ++g) {
        // Steps of 5 modulo 6 give four different models, and the chunk number shifts the choice.
        // Chunk 1 gets 2, 1, 6 and 5.
        const int variant = 1 + ((g * 5 + chunk) % 6);
        // Four people 1.2 m apart in two staggered rows. The front row looks at 20 degrees and the
        // back row at 200, so the rows face each other.
        vec3 pos = city.terminal.position + vec3(-20.0f + 1.2f * static_cast<float>(g), 0.15f,
                                                 2.0f + 0.6f * static_cast<float>(g % 2));
        GameObject* p = k.Obj("Chatting", life, pos, g % 2 ? 200.0f : 20.0f);
        k.ModelOn(p, "models/scenery/person_" + std::to_string(variant) + ".glb");
        AnimateModel(k, p, "Person" + std::to_string(variant), peopleCtl);
        p->AddComponent<PeopleController>()->animNames = {"idle1", "idle2", "idle3"};
    }

    // ---- flags: one flip-book per chunk, shared by every flag in it
    GameObject* frames = k.ModelAt("models/scenery/flag_frames.glb", life, {0, -50, 0}, 0, "Flag Frames");
    GameObject* framesRoot = k.Obj("FlagFrames", frames);
    for (float s : {-1.0f, 1.0f}) Flag(k, life, framesRoot, city.terminal.position + vec3(s * 18, 0, 4), 35);
    for (const Place& f : w.fuelStations)
        if (f.chunk == chunk) Flag(k, life, framesRoot, f.position + vec3(11, 0, 7), 35);

    // ---- herds in the fields: cows grazing along a ring of waypoints, the rest standing
    for (int herd = 0; herd < 3; ++herd) {
        // The herds stand 700, 1900 and 3100 m into the chunk. They follow the highway's curve at
        // +70, -60 and +70 m, so the middle one is on the other side of the road.
        const float x = ch.xMin + 700 + herd * 1200.0f,
                    z = WorldModel::HighwayZ(x) + (herd % 2 ? -60.0f : 70.0f);
        GameObject* root = k.Obj("Herd " + std::to_string(herd + 1), life);
        std::vector<vec3> ring;
        std::vector<float> pauses;
        for (int i = 0; i < 8; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / 8;
            // An ellipse of 28 by 20 m. The height is looked up at every point, so the path
            // follows a slope.
            const float px = x + 14 * std::cos(a), pz = z + 10 * std::sin(a);
            ring.push_back({px, ground(px, pz), pz});
            pauses.push_back(rng.Range(4, 9));  // eating at every stop
        }
        WaypointsHolder* path = Path(k, root, "Grazing", ring, pauses);
        // two cows and a goat graze round it (goats share the cows' part names and clips)
        struct G {
            const char* model;
            const char* root;
            const char* name;
        };
        const G grazing[] = {{"cow", "Cow", "Grazing Cow"},
                             {"cow_brown", "CowBrown", "Grazing Cow"},
                             {"goat", "Goat", "Grazing Goat"}};
        for (int i = 0; i < 3; ++i) {
            // Starts at ring points 0, 3 and 6, that is at 0, 135 and 270 degrees, so the three
            // are spread round the ring. More animals at this spacing would run past its 8 points.
            const vec3 at = ring[static_cast<size_t>(i * 3)];
            GameObject* cow = k.Obj(grazing[i].name, root, at, rng.Range(0, 360));
            k.ModelOn(cow, std::string("models/scenery/") + grazing[i].model + ".glb");
            AnimateModel(k, cow, grazing[i].root, "anims/life_herd.controller");
            // The ring is closed, so the path cycles from the last point to the first; back and
            // forth would turn the animals round there.
            Mover(cow, path, 0.7f, LoopingType::Cycled)->followingType = FollowingType::SmoothFacing;
            cow->AddComponent<SapiWalk>();
        }
        struct S {
            const char* model;
            const char* root;
            int kind;
        };
        // `kind` picks the controller and the idle list below: 0 for cattle, 1 for goats, 2 for
        // chickens. The chicken is listed twice to get two of them.
        const S standing[] = {
            {"cow", "Cow", 0}, {"goat", "Goat", 1}, {"chicken", "Chicken", 2}, {"chicken", "Chicken", 2}};
        for (const S& s : standing) {
            // A random place in a box of 24 by 16 m round the herd's centre, with the height taken
            // at that very spot so that the animal stands on the ground.
            const float ax = x + rng.Range(-12, 12), az = z + rng.Range(-8, 8);
            GameObject* a = k.Obj(s.root, root, {ax, ground(ax, az), az}, rng.Range(0, 360));
            k.ModelOn(a, std::string("models/scenery/") + s.model + ".glb");
            AnimateModel(k, a, s.root,
                         s.kind == 2 ? "anims/life_chicken.controller" : "anims/life_herd.controller");
            // The names have to be states of the controller loaded just above. Cattle and goats
            // draw on the same herd states in a different order, while the chicken controller has
            // no "eat" or "idle2" and so needs a list of its own.
            if (s.kind == 0)
                a->AddComponent<CattleController>()->animNames = {"idle1", "idle2", "eat"};
            else if (s.kind == 1)
                a->AddComponent<GoatController>()->animNames = {"idle1", "eat", "idle2"};
            else
                a->AddComponent<ChickenController>()->animNames = {"idle1", "peck"};
        }
    }
}

}  // namespace ew::content
