#pragma once
// Paths of waypoints built as scene data builds them, and a walker whose object records the
// operations the waypoints send to it.
#include <string>
#include <vector>

#include "platform/core/reflect.h"
#include "scene/register_waypoints.h"
#include "scene/waypoint.h"
#include "scene/waypoint_mover.h"
#include "scene/waypoints_holder.h"
#include "support/test_world.h"

namespace ew::test {

// Receives "Arrive<i>" / "Leave<i>" sent by the waypoints, with the game time it came.
class WalkRecorder : public Behaviour {
public:
    std::vector<std::string> calls;
    std::vector<float> times;
    void Rec(std::string s) {
        calls.push_back(std::move(s));
        times.push_back(Time::time);
    }
    void Arrive0() { Rec("A0"); }
    void Arrive1() { Rec("A1"); }
    void Arrive2() { Rec("A2"); }
    void Leave1() { Rec("L1"); }
    static void Reflect(TypeBuilder<WalkRecorder>& t) {
        t.Method("Arrive0", &WalkRecorder::Arrive0)
            .Method("Arrive1", &WalkRecorder::Arrive1)
            .Method("Arrive2", &WalkRecorder::Arrive2)
            .Method("Leave1", &WalkRecorder::Leave1);
    }
};

class WaypointFixture : public TestWorld {
public:
    static constexpr double kDt = 0.02;

    void SetUp() override {
        RegisterWaypointTypes();
        TypeRegistry::Register<WalkRecorder>("WalkRecorder");
    }

    // Waypoint i sends "Arrive<i>" (for i < 3) on arrival. The holder comes up after its
    // children, so it fills its list from them.
    WaypointsHolder* Path(const std::vector<Vector3>& points, std::string_view name = "Path") {
        GameObject* root = Make(name);
        for (size_t i = 0; i < points.size(); ++i) {
            GameObject* g = Make("WP" + std::to_string(i), root);
            g->transform()->SetPosition(points[i]);
            auto* w = g->AddComponent<Waypoint>();
            if (i < 3) w->callFunction = "Arrive" + std::to_string(i);
        }
        return root->AddComponent<WaypointsHolder>();
    }

    // A walker that is set up when switched on; `configure` runs before that.
    template <class F>
    WaypointMover* Walker(WaypointsHolder* path, const Vector3& at, F configure,
                          std::string_view name = "Walker") {
        GameObject* g = Make(name);
        g->transform()->SetPosition(at);
        g->SetActive(false);
        recorder = g->AddComponent<WalkRecorder>();
        auto* m = g->AddComponent<WaypointMover>();
        m->waypointsHolder = path;
        configure(m);
        g->SetActive(true);
        return m;
    }
    WaypointMover* Walker(WaypointsHolder* path, const Vector3& at = Vector3(0, 0, 0)) {
        return Walker(path, at, [](WaypointMover*) {});
    }

    void Run(double seconds) { Seconds(seconds, kDt); }

    WalkRecorder* recorder = nullptr;
};

}  // namespace ew::test
