/*
 * Builds the traffic side of the play scene: car templates with physics, pooled spawning, road
 * markers in three density groups, and the one-way graph that the GPS routes over. Car templates
 * are made first, and BuildPlayTraffic receives them in blueprint order to fill the pools. Traffic
 * drives along marker lines sampled from the world model's roads, while routing uses separate,
 * coarser lanes from RoadGraphLanes, one per direction. The distance label hangs under an existing
 * HUD object, so the game manager's Origin must be set beforehand.
 */
#include "traffic_scene.h"

#include <cmath>

#include "navigation/gps_distance_label.h"
#include "navigation/graphway.h"
#include "navigation/graphway_connection.h"
#include "navigation/graphway_gps.h"
#include "navigation/graphway_node.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scene/game_manager.h"
#include "scene_kit.h"
#include "traffic/car_controller.h"
#include "traffic/horn_sensor.h"
#include "traffic/pool/recycler_manager.h"
#include "traffic/random_texture_ai.h"
#include "traffic/traffic_manager.h"
#include "traffic/traffic_path.h"
#include "traffic/traffic_point.h"
#include "traffic/wheel_set.h"
#include "traffic_cars.h"
#include "vehicle/vehicle_materials.h"

namespace ew::content {

namespace {

// Mass in kilograms. Sedans, hatchbacks and any unlisted kind fall through to 1300. Springs,
// torques and downforce in TrafficCar scale from this value, so changing it keeps the handling in
// proportion.
float MassOfKind(const std::string& kind) {
    if (kind == "bus") return 11000;
    if (kind == "truck") return 7000;
    if (kind == "minibus") return 3000;
    if (kind == "van") return 2200;
    if (kind == "pickup" || kind == "suv") return 2000;
    return 1300;
}

GameObject* TrafficCar(SceneKit& k, int index) {
    const TrafficCarBlueprint& c = TrafficCarBlueprints()[static_cast<size_t>(index)];
    const std::string name = "Car" + std::to_string(index + 1);
    // The whole model is built here just to read its root extras, so the collider follows the same
    // formulas as the visible body. The mesh itself comes from the .glb file attached further
    // down.
    const nlohmann::json extras = BuildTrafficCar(index).node(0).extras;
    auto v3 = [](const nlohmann::json& a) {
        return glm::vec3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
    };
    GameObject* root = k.Obj(name);
    root->SetTag("Car");
    root->SetLayer(kTrafficLayer);
    const float mass = MassOfKind(c.kind);
    auto* body = root->AddComponent<Rigidbody>();
    body->mass = mass;
    body->angularDrag = 0.5f;
    // Low, so a swerving car leans instead of rolling over.
    body->SetCenterOfMass({0, c.wheelRadius * 0.9f, 0});
    k.Box(root, v3(extras["collider"]["center"]), v3(extras["collider"]["size"]));
    // kind is a C string; wrapping one side in std::string compares the text rather than the
    // pointers.
    const float travel = c.kind == std::string("bus") || c.kind == std::string("truck") ? 0.25f : 0.2f;
    const float sprung = mass / 4;
    const float omega = 2.0f * 3.14159265f * 1.5f;  // 1.5 Hz body bounce
    const float hw = c.width * 0.5f, tw = c.wheelRadius * 0.7f, half = c.wheelbase * 0.5f;
    auto* set = root->AddComponent<WheelSet>();
    struct W {
        const char* n;
        float x, z;
    };
    for (W w :
         {W{"WheelFL", -1, half}, W{"WheelFR", 1, half}, W{"WheelRL", -1, -half}, W{"WheelRR", 1, -half}}) {
        // At rest the hub sits where the model's wheel is.
        GameObject* wo = k.Obj(w.n, root, {w.x * (hw - tw * 0.5f), c.wheelRadius + travel * 0.5f, w.z});
        auto* wc = wo->AddComponent<WheelCollider>();
        wc->radius = c.wheelRadius;
        // Only the truck and bus masses exceed 5000, so just those two kinds get the heavy wheels.
        wc->mass = mass > 5000 ? 80.0f : 20.0f;
        wc->suspensionDistance = travel;
        // Each wheel carries a quarter of the mass, and k = m * omega^2 gives the wanted bounce
        // rate whatever the weight. For a 1300 kg sedan: 325 * 9.42^2, about 28900 N/m.
        wc->suspensionSpring.spring = sprung * omega * omega;
        // Damping is 2 * ratio * sqrt(k * m) with a ratio of 0.5, so a bounce dies out quickly
        // with a little overshoot. The sedan gets about 3060 N s/m.
        wc->suspensionSpring.damper = 2.0f * 0.5f * std::sqrt(wc->suspensionSpring.spring * sprung);
        wc->forceAppPointDistance = 0.3f;
        set->wheels.emplace_back(wc);
    }
    auto* motor = root->AddComponent<CarController>();
    motor->wheelSet = set;
    motor->fullTorque = mass * 1.6f;
    motor->brakeTorque = mass * 2.0f;
    motor->handbrakeTorque = mass * 4.0f;
    motor->topSpeed = 30;
    motor->downforce = mass / 80;
    // The horn: rays from the front bumper, at the height of other cars' bodies.
    GameObject* hornPoint = k.Obj("HornPoint", root, {0, 0.9f, c.length * 0.5f + 0.3f});
    // The point lies ahead of the car's own collider, so rays start outside it. For Car1 that is z
    // = 2.6, against a collider front at 2.3475.
    auto* hornSrc = hornPoint->AddComponent<AudioSource>();
    hornSrc->clip = k.Load<AudioClip>("sounds/horn.wav");
    hornSrc->playOnAwake = false;
    hornSrc->spatialBlend = 1;
    hornSrc->minDistance = 5;
    hornSrc->maxDistance = 120;
    hornSrc->volume = 0.6f;
    auto* horn = root->AddComponent<hornSensor>();
    horn->raycastPoint = hornPoint->transform();
    horn->horn = hornSrc;
    horn->layerMask = 1 << 0;  // the player and the world; not the red-light bodies
    k.ModelAt("models/traffic/" + name + ".glb", root, glm::vec3(0), 0, "Model");
    if (c.kind == std::string("bus")) {
        // Buses in traffic wear a random built-in livery: their paint becomes a shared material
        // of their kind, whose picture each new bus of the kind picks.
        const std::string mat = "materials/traffic/" + name + "_body.mat.json";
        nlohmann::json paint = {{"shader", "Standard"},
                                {"colors", {{"_Color", {1, 1, 1, 1}}}},
                                {"floats", {{"_Glossiness", 0.7f}}},
                                {"textures", {{"_MainTex", "Resources/Livery/Livery-0.png"}}}};
        // The material file must be written before the Load below reads it.
        k.WriteText(mat, paint.dump(2));
        auto* mats = root->AddComponent<VehicleMaterials>();
        mats->bodyMaterialName = "Paint" + std::to_string(index + 1);
        mats->bodyMaterial = k.Load<Material>(mat);
        // Gets the very material that VehicleMaterials uses, so a picture set on one shows on the
        // body.
        root->AddComponent<RandomTextureAI>()->vehicleMaterial = mats->bodyMaterial;
    }
    return root;
}

// Left in the horizontal plane, with +z forward and +x to the right: travel along +x gives +z. The
// direction needs a horizontal part, since a vertical or zero vector cannot be normalized.
vec3 LeftOf(vec3 d) {
    return glm::normalize(vec3(-d.z, 0, d.x));
}

// The highway's centre line every `step` metres from x0 to x1, on the road surface.
std::vector<vec3> HighwayLine(float x0, float x1, float step) {
    std::vector<vec3> pts;
    // Rounding up keeps the spacing in x at or below step, and dividing by n lands the last point
    // on x1. 1010 m at 12.5 gives 81 steps of about 12.47 m. x1 must be greater than x0.
    const int n = static_cast<int>(std::ceil((x1 - x0) / step));
    for (int i = 0; i <= n; ++i) {
        float x = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(n);
        pts.push_back({x, WorldModel::RoadHeight(x), WorldModel::HighwayZ(x)});
    }
    return pts;
}

// A street's points every `step` metres along its authored points.
std::vector<vec3> Resample(const std::vector<vec3>& pts, float step) {
    std::vector<vec3> out;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        // Each segment is split evenly into whole steps, at least one, so authored corners are
        // kept: 40 m at 12.5 gives 3 steps of 13.3 m. Only the segment's start is added, so shared
        // corners are not doubled.
        const int n = std::max(1, static_cast<int>(std::round(glm::distance(pts[i], pts[i + 1]) / step)));
        for (int j = 0; j < n; ++j) out.push_back(glm::mix(pts[i], pts[i + 1], static_cast<float>(j) / n));
    }
    // The loop leaves out the final point, so it is added here. pts must not be empty.
    out.push_back(pts.back());
    return out;
}

// The centre lines the traffic drives along, finest spacing; coarser groups take every 2nd or 4th.
struct RoadLine {
    std::string name;
    std::string kind;
    std::vector<vec3> points;
};

// Roads of other kinds, such as the ferry, get no line and so no traffic.
std::vector<RoadLine> TrafficLines(const WorldModel& w) {
    std::vector<RoadLine> out;
    for (const Road& r : w.roads) {
        if (r.kind == "highway")
            out.push_back({r.name, r.kind, HighwayLine(r.points.front().x, r.points.back().x, 12.5f)});
        else if (r.kind == "street")
            out.push_back({r.name, r.kind, Resample(r.points, 12.5f)});
    }
    return out;
}

}  // namespace

std::vector<std::string> TrafficTemplatePaths() {
    std::vector<std::string> p;
    for (size_t i = 0; i < TrafficCarBlueprints().size(); ++i)
        p.push_back("templates/traffic/Car" + std::to_string(i + 1) + ".json");
    return p;
}

// Result i is the template of car i + 1, the order that the pools in BuildPlayTraffic rely on.
// Each template is built in its own scene, started by Begin.
std::vector<GameObject*> BuildTrafficCarTemplates(SceneKit& k) {
    std::vector<GameObject*> out;
    const auto paths = TrafficTemplatePaths();
    for (size_t i = 0; i < paths.size(); ++i) {
        k.Begin("Template Car" + std::to_string(i + 1));
        out.push_back(k.SaveTemplate(TrafficCar(k, static_cast<int>(i)), paths[i]));
    }
    return out;
}

// Each road other than a ferry yields two lanes, forward then backward, with nodes listed in their
// own direction of travel. Highways are sampled every 50 m and streets use their authored points
// as they are.
std::vector<GraphLane> RoadGraphLanes(const WorldModel& w) {
    std::vector<GraphLane> lanes;
    for (const Road& r : w.roads) {
        if (r.kind == "ferry") continue;
        std::vector<vec3> centre =
            r.kind == "highway" ? HighwayLine(r.points.front().x, r.points.back().x, 50) : r.points;
        const float off = r.kind == "highway" ? TrafficLanes::kHighwayTwoWay : TrafficLanes::kStreet;
        for (bool fwd : {true, false}) {
            GraphLane lane{r.id, fwd, {}};
            const size_t n = centre.size();
            for (size_t i = 0; i < n; ++i) {
                // Direction from the previous to the next centre point, which smooths bends; at
                // either end the point itself stands in for the missing neighbour. Every road
                // therefore needs at least two distinct points.
                vec3 d = centre[std::min(i + 1, n - 1)] - centre[i > 0 ? i - 1 : 0];
                // Traffic keeps left: the lane of each direction lies left of its travel.
                vec3 side = LeftOf(d) * (fwd ? off : -off);
                lane.nodes.push_back(centre[i] + side + vec3(0, TrafficLanes::kMarkerLift, 0));
            }
            // Nodes were collected in the road's forward order, so the backward lane is flipped to
            // make links between consecutive nodes follow its traffic.
            if (!fwd) std::reverse(lane.nodes.begin(), lane.nodes.end());
            lanes.push_back(std::move(lane));
        }
    }
    return lanes;
}

namespace {

// Creates one graph node per lane point and links them in stages: along lanes, across junctions,
// between carriageways, then at the highway ends. ids[l][i] is the node number of point i on lane
// l; numbers run on from 0 across all lanes.
void BuildRoadGraph(SceneKit& k, const WorldModel& w) {
    GameObject* gw = k.Obj("Graphway");
    gw->AddComponent<Graphway>();
    GameObject* nodesObj = k.Obj("Nodes", gw);
    GameObject* conns = k.Obj("Connections", gw);
    std::vector<GraphLane> lanes = RoadGraphLanes(w);
    std::vector<std::vector<int>> ids(lanes.size());
    int next = 0;
    std::vector<vec3> pos;
    for (size_t l = 0; l < lanes.size(); ++l)
        for (const vec3& p : lanes[l].nodes) {
            GameObject* n = k.Obj("Node " + std::to_string(next), nodesObj, p);
            n->AddComponent<GraphwayNode>()->SetNodeID(next);
            ids[l].push_back(next++);
            pos.push_back(p);
        }
    int c = 0;
    // Links are one-way, so a two-way connection takes two calls.
    auto link = [&](int a, int b) {
        GameObject* o = k.Obj("Connection " + std::to_string(c++), conns);
        o->AddComponent<GraphwayConnection>()->SetConnectionData(a, b,
                                                                 GraphwayConnectionTypes::UnidirectionalAToB);
    };
    for (size_t l = 0; l < lanes.size(); ++l)
        for (size_t i = 0; i + 1 < ids[l].size(); ++i) link(ids[l][i], ids[l][i + 1]);
    // Junctions: from the last node before the junction on every lane to the first node after
    // it on every other lane (turns and U-turns; straight on is the lane itself).
    for (const Junction& j : w.junctions) {
        std::vector<int> entries, exits;
        for (size_t l = 0; l < lanes.size(); ++l) {
            if (std::find(j.roads.begin(), j.roads.end(), lanes[l].road) == j.roads.end()) continue;
            const auto& nodes = lanes[l].nodes;
            int entry = -1, exit = -1;
            float bestIn = -1e9f, bestOut = 1e9f;
            for (size_t i = 0; i < nodes.size(); ++i) {
                vec3 d = nodes[std::min(i + 1, nodes.size() - 1)] - nodes[i > 0 ? i - 1 : 0];
                d.y = 0;
                // Signed distance past the junction along the lane's travel: negative before it,
                // positive after. The direction is flattened, so a height difference has no
                // effect.
                float along = glm::dot(nodes[i] - j.position, glm::normalize(d));
                float dist =
                    glm::distance(glm::vec2(nodes[i].x, nodes[i].z), glm::vec2(j.position.x, j.position.z));
                if (dist > 80) continue;
                // Picks the nearest node at least 3 m before the junction, and the next line the
                // nearest one after it. With nodes at -70, -20 and 30, the entry is -20 and the
                // exit is 30. Nodes within 3 m count as neither.
                if (along < -3 && along > bestIn) bestIn = along, entry = ids[l][i];
                if (along > 3 && along < bestOut) bestOut = along, exit = ids[l][i];
            }
            // Pushed even when -1, which keeps both lists aligned by lane: equal indices mean the
            // same lane, which the a != b test below depends on.
            entries.push_back(entry);
            exits.push_back(exit);
        }
        for (size_t a = 0; a < entries.size(); ++a)
            for (size_t b = 0; b < exits.size(); ++b)
                if (a != b && entries[a] >= 0 && exits[b] >= 0) link(entries[a], exits[b]);
    }
    // Highway ends: the ferry joins the two highways in both directions; the world's ends turn round.
    std::vector<int> hwE, hwW;
    for (size_t l = 0; l < lanes.size(); ++l) {
        const Road* r = w.FindRoad(lanes[l].road);
        // Both lanes of a road pass through here, so the same position in hwE and hwW refers to
        // the same highway.
        if (r && r->kind == "highway") (lanes[l].forward ? hwE : hwW).push_back(static_cast<int>(l));
    }
    // Nothing divides the carriageways: a driver heading the wrong way may turn round, so the
    // route may too, every 500 m, instead of running on to the next junction or the world's end.
    for (size_t h = 0; h < hwE.size() && h < hwW.size(); ++h) {
        const auto& e = ids[static_cast<size_t>(hwE[h])];
        const auto& wl = ids[static_cast<size_t>(hwW[h])];
        const size_t n = std::min(e.size(), wl.size());
        // Starts five nodes (250 m) in and stops short of the far end, stepping ten nodes of 50 m.
        // With n = 41, i takes 5, 15, 25 and 35, and node 5 pairs with west-bound node 35, made
        // from the same centre point.
        for (size_t i = 5; i + 5 < n; i += 10) {
            link(e[i], wl[n - 1 - i]);  // the west-bound list runs the other way
            link(wl[n - 1 - i], e[i]);
        }
    }
    // Applies only to exactly two highways; with any other number, neither the ferry links nor the
    // end turns are made.
    if (hwE.size() == 2 && hwW.size() == 2) {
        // [0] the west highway, [1] the east one (world model order)
        link(ids[static_cast<size_t>(hwE[0])].back(), ids[static_cast<size_t>(hwE[1])].front());
        link(ids[static_cast<size_t>(hwW[1])].back(), ids[static_cast<size_t>(hwW[0])].front());
        link(ids[static_cast<size_t>(hwW[0])].back(), ids[static_cast<size_t>(hwE[0])].front());
        link(ids[static_cast<size_t>(hwE[1])].back(), ids[static_cast<size_t>(hwW[1])].front());
    }
}

// The distance left, under the top bar's direction arrow (the route's middle).
void BuildDistanceLabel(SceneKit& k, GameManager& gm) {
    Text* origin = gm.Origin.get();
    Transform* route = origin ? origin->transform()->Parent() : nullptr;
    // Without Origin or its parent the label has nowhere to go, so an error is counted and the
    // rest of the scene still gets built.
    if (!route) {
        k.CountError();
        return;
    }
    RectTransform* rt =
        k.Ui("GpsDistance", route->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, -12}, {240, 34});
    Text* t = k.Label(rt, "", 26, {0.75f, 0.92f, 1.0f, 1}, TextAnchor::MiddleCenter, true);
    // The label is display only and must not catch pointer input meant for the UI beneath it.
    t->raycastTarget = false;
    rt->gameObject()->AddComponent<GpsDistanceLabel>()->label = t;
}

void BuildGps(SceneKit& k) {
    nlohmann::json mat = {{"shader", "Line"}, {"colors", {{"_Color", {0.12f, 0.78f, 1.0f, 0.95f}}}}};
    // Written first because the Load below reads it. The colour appears here and on the line's
    // ends, so keep the two equal.
    k.WriteText("materials/gps_line.mat.json", mat.dump(2));
    GameObject* gps = k.Obj("GPS");
    auto* line = gps->AddComponent<LineRenderer>();
    // A bright sky blue: it stands out on dark asphalt and on green and brown ground alike.
    line->startColor = line->endColor = Color{0.12f, 0.78f, 1.0f, 0.95f};
    line->startWidth = line->endWidth = 1.3f;
    line->SetSharedMaterial(k.Load<Material>("materials/gps_line.mat.json"));
    auto* g = gps->AddComponent<GraphwayGPS>();
    g->lineRenderer = line;
}

struct DensityRoad {
    int stride;  // every n-th of the 12.5 m markers
    int ways;
    float spacing;
};

// Adds one road's traffic manager to a density group, taking every stride-th marker as its path.
// Stride 4 on 12.5 m markers gives path points 50 m apart. markers must not be empty.
void AddManager(SceneKit& k, GameObject* group, const RoadLine& line, const std::vector<GameObject*>& markers,
                DensityRoad d) {
    GameObject* o = k.Obj(line.name, group);
    auto* tm = o->AddComponent<TrafficManager>();
    tm->numberOfWays = d.ways;
    tm->lineSpacing = d.spacing;
    tm->loopPath = false;
    for (size_t i = 0; i < markers.size(); i += static_cast<size_t>(d.stride))
        tm->pathPoint.emplace_back(markers[i]->transform());
    // Always end on the road's last marker.
    if ((markers.size() - 1) % static_cast<size_t>(d.stride) != 0)
        tm->pathPoint.emplace_back(markers.back()->transform());
}

}  // namespace

// Expects cars in blueprint order, since the labels "Car1", "Car2" and so on are numbered by
// position.
void BuildPlayTraffic(SceneKit& k, const WorldModel& w, GameManager& gm,
                      const std::vector<GameObject*>& cars) {
    // ---- pools: a few of every kind made ahead, at most 12 of a kind
    GameObject* parked = k.Obj("Traffic Cars");
    auto* rm = k.Obj("RecyclerManager")->AddComponent<VETRA::RecyclerManager>();
    for (size_t i = 0; i < cars.size(); ++i) {
        VETRA::RecycleBin b;
        b.label = "Car" + std::to_string(i + 1);
        b.MaxItems = 12;
        b.Prefab = cars[i];
        b.PoolParent = parked->transform();
        b.PreAllocateCount = 3;
        rm->Pools.push_back(b);
    }

    // ---- the roads' markers, shared by the three density groups
    GameObject* roads = k.Obj("Traffic Roads");
    roads->AddComponent<TrafficPath>();
    std::vector<RoadLine> lines = TrafficLines(w);
    std::vector<std::vector<GameObject*>> markers;
    for (const RoadLine& l : lines) {
        GameObject* holder = k.Obj(l.name + " Markers", roads);
        std::vector<GameObject*> ms;
        for (size_t i = 0; i < l.points.size(); ++i) {
            GameObject* m = k.Obj(std::string("P").append(std::to_string(i)), holder,
                                  l.points[i] + vec3(0, TrafficLanes::kMarkerLift, 0));
            m->AddComponent<TrafficPoint>();
            ms.push_back(m);
        }
        // markers[i] belongs to lines[i]; the group loop below indexes both together.
        markers.push_back(ms);
    }
    GameObject* low = k.Obj("TrafficLow");
    GameObject* medium = k.Obj("TrafficMedium");
    GameObject* high = k.Obj("TrafficHight");
    // Low density covers highways only, on two lanes; medium adds main streets and four highway
    // lanes; high takes in every street at the finest spacing. The managers share marker objects,
    // so moving a marker shifts the path in each group that uses it.
    for (size_t i = 0; i < lines.size(); ++i) {
        const RoadLine& l = lines[i];
        const bool highway = l.kind == "highway";
        const bool main = l.name.find("Main Street") != std::string::npos;
        if (highway) {
            AddManager(k, low, l, markers[i], {4, 2, TrafficLanes::kHighwayTwoWay});
            AddManager(k, medium, l, markers[i], {2, 4, TrafficLanes::kHighwayFourWay});
            AddManager(k, high, l, markers[i], {1, 4, TrafficLanes::kHighwayFourWay});
        } else {
            if (main) AddManager(k, medium, l, markers[i], {2, 2, TrafficLanes::kStreet});
            AddManager(k, high, l, markers[i], {1, 2, TrafficLanes::kStreet});
        }
    }
    // All groups start switched off and are handed to the game manager, so no traffic group is
    // active in the scene as built.
    for (GameObject* g : {low, medium, high}) g->SetActive(false);
    gm.TrafficLow = low;
    gm.TrafficMedium = medium;
    gm.TrafficHight = high;

    BuildRoadGraph(k, w);
    BuildGps(k);
    BuildDistanceLabel(k, gm);
}

}  // namespace ew::content
