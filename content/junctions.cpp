#include "junctions.h"

#include <cmath>

#include "platform/physics/box_collider.h"
#include "scene_kit.h"
#include "traffic/perempatan.h"
#include "traffic/pertigaan.h"
#include "traffic/traffic_light_manager.h"
#include "traffic_scene.h"

namespace ew::content {

namespace {

// The road's direction at its point nearest to `p`, and that point's index.
vec3 DirectionAt(const Road& r, vec3 p, size_t& index) {
    float best = 1e18f;
    index = 0;
    for (size_t i = 0; i < r.points.size(); ++i) {
        float d = glm::distance(glm::vec2(r.points[i].x, r.points[i].z), glm::vec2(p.x, p.z));
        if (d < best) best = d, index = i;
    }
    const size_t n = r.points.size();
    vec3 d = r.points[std::min(index + 1, n - 1)] - r.points[index > 0 ? index - 1 : 0];
    d.y = 0;
    return glm::normalize(d);
}

float Yaw(vec3 d) {
    return std::atan2(d.x, d.z) * 57.29578f;
}

}  // namespace

std::vector<JunctionApproach> JunctionApproaches(const WorldModel& w, const Junction& j) {
    std::vector<JunctionApproach> out;
    for (size_t a = 0; a < j.roads.size(); ++a) {
        const Road* r = w.FindRoad(j.roads[a]);
        const Road* other = w.FindRoad(j.roads[1 - a]);
        if (!r || !other) continue;
        size_t i;
        const vec3 d = DirectionAt(*r, j.position, i);
        // Stop where the crossing road's edge is, with room for its kerb.
        const float back = other->HalfWidth() + 2.0f;
        const float across = r->HalfWidth() - 0.8f;
        vec3 at = j.position;
        at.y = r->points[i].y;
        if (i > 0) out.push_back({at - d * back, d, across});                      // along the road
        if (i + 1 < r->points.size()) out.push_back({at + d * back, -d, across});  // against it
    }
    return out;
}

void BuildJunctions(SceneKit& k, const WorldModel& w, int chunk, GameObject* trafficGroup) {
    GameObject* root = k.Obj("Junctions", trafficGroup);
    auto* mgr = root->AddComponent<TrafficLightManager>();
    for (int right = 0; right < 2; ++right) {
        GameObject* set = k.Obj(right ? "PerempatanKanan" : "PerempatanKiri", root);
        (right ? mgr->PerempatanKanan : mgr->PerempatanKiri) = set;
        for (const Junction& j : w.junctions) {
            if (j.chunk != chunk) continue;
            GameObject* jo =
                k.Obj((j.kind == "four-way" ? "Perempatan " : "Pertigaan ") + std::to_string(j.id), set);
            std::vector<GameObject*> reds, greens;
            int n = 0;
            for (const JunctionApproach& a : JunctionApproaches(w, j)) {
                ++n;
                // The approach's lanes lie left of its travel when traffic keeps left.
                const vec3 left(-a.travel.z, 0, a.travel.x);
                const vec3 side = right ? -left : left;
                // The pole on the kerb, its head (3 m along the arm) over the stop line, the lamps
                // facing the traffic.
                const vec3 pole = a.stop + side * (a.across + 3.8f) - a.travel * 3.0f;
                GameObject* light =
                    k.ModelAt("models/scenery/traffic_light.glb", jo, pole + vec3(0, 0.15f, 0), Yaw(a.travel),
                              "Traffic Light " + std::to_string(n));
                // Stand-ins for the model's lamp nodes, so the cycle can switch them.
                GameObject* head = k.Obj("Head", light, {0, 5.0f, 3.0f});
                GameObject* red = k.Obj("LampuMerah", head, {0, 0.3f, -0.18f});
                k.Obj("LampuKuning", head, {0, 0.0f, -0.18f})->SetActive(false);
                GameObject* green = k.Obj("LampuHijau", head, {0, -0.3f, -0.18f});
                // The body that holds the lane while the red lamp is shown.
                GameObject* body = k.Obj("Stop Line", red);
                body->transform()->SetPositionAndRotation(
                    a.stop + side * (a.across * 0.5f) + vec3(0, 1.0f, 0), Quat::Euler(0, Yaw(a.travel), 0));
                body->SetTag("LampuMerah");
                body->SetLayer(kRedLightLayer);
                k.Box(body, glm::vec3(0), {a.across - 0.4f, 2.0f, 1.0f}, true);
                reds.push_back(red);
                greens.push_back(green);
            }
            if (j.kind == "four-way" && n == 4) {
                auto* p = jo->AddComponent<Perempatan>();
                p->Merah1 = reds[0], p->Merah2 = reds[1], p->Merah3 = reds[2], p->Merah4 = reds[3];
                p->Hijau1 = greens[0], p->Hijau2 = greens[1], p->Hijau3 = greens[2], p->Hijau4 = greens[3];
            } else if (j.kind == "three-way" && n == 3) {
                auto* p = jo->AddComponent<Pertigaan>();
                p->Merah1 = reds[0], p->Merah2 = reds[1], p->Merah3 = reds[2];
                p->Hijau1 = greens[0], p->Hijau2 = greens[1], p->Hijau3 = greens[2];
            } else {
                k.CountError();
            }
        }
    }
}

}  // namespace ew::content
