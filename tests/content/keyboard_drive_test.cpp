// A player on the keyboard drives a whole chunk of highway at 70 km/h: only full presses of the
// steering keys, held at least a quarter of a second as a person presses them, through the
// same CarInput the game uses. With steering
// that eases to a speed-dependent lock the bus stays in its lane round every bend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/player_prefs.h"
#include "platform/data/scene_manager.h"
#include "platform/physics/rigidbody.h"
#include "support/game_world.h"
#include "support/highway_points.h"
#include "support/test_world.h"
#include "vehicle/car_input.h"
#include "vehicle/game_input.h"
#include "vehicle/keyboard_steer.h"
#include "vehicle/vehicle_controller.h"

namespace ew {
namespace {

const std::string kRoot = std::string(EIGHTWAY_BINARY_DIR) + "/assets";

class KeyboardChunkDrive : public test::TestWorld {
public:
    std::vector<Vector3> highway;
    KeyboardChunkDrive() {
        test::InstallHeadlessGame(*world, kRoot);
        highway = test::HighwayPoints(kRoot);
    }
    ~KeyboardChunkDrive() override {
        KeyboardSteer::request = 0;
        GameInput::ZeroAll();
    }
    Vector3 At(float x) const {
        auto it = std::lower_bound(highway.begin(), highway.end(), x,
                                   [](const Vector3& p, float v) { return p.x < v; });
        if (it == highway.begin() || it == highway.end())
            return it == highway.end() ? highway.back() : highway.front();
        const Vector3 &b = *it, &a = *(it - 1);
        return a + (b - a) * ((x - a.x) / std::max(1e-3f, b.x - a.x));
    }
    // The road's direction at x (eastwards) and the signed distance of p to the left of its centre.
    Vector3 Along(float x) const {
        Vector3 a = At(x - 2), b = At(x + 2);
        return glm::normalize(Vector3(b.x - a.x, 0, b.z - a.z));
    }
    float Lateral(const Vector3& p) const {
        Vector3 c = At(p.x), d = Along(p.x);
        Vector3 left(-d.z, 0, d.x);  // the game frame is left-handed: left of +x is +z
        return glm::dot(Vector3(p.x - c.x, 0, p.z - c.z), left);
    }
};

TEST_F(KeyboardChunkDrive, AWholeChunkAt70OnTheKeysStaysInLane) {
    SceneHandle h = SceneManager::LoadScene("Terrain 2", LoadSceneMode::Additive);
    ASSERT_TRUE(h.isLoaded);
    Frame();
    PlayerPrefs::SetString("Setir", "Tombol");
    const float laneOffset = 2.0f, x0 = 4080, x1 = 7920;
    Vector3 start = At(x0) + Vector3(0, 0.3f, 0) + glm::cross(Vec3::up, Along(x0)) * -laneOffset;
    GameObject* bus = CreateDemoVehicle(DemoVehicle::CityBus, start, Quat::LookRotation(Along(x0)));
    auto* vc = bus->GetComponent<VehicleController>();
    bus->AddComponent<CarInput>();
    std::FILE* trace = std::fopen((std::string(EIGHTWAY_BINARY_DIR) + "/keyboard_drive.csv").c_str(), "w");
    if (trace) std::fprintf(trace, "t,x,speed_kmh,heading_deg,road_heading_deg,lateral_m,key\n");
    float worst = 0, steadyWorst = 0;
    int presses = 0, lastKey = 0, frame = 0, heldUntil = 0;
    double t = 0;
    for (; t < 400 && bus->transform()->Position().x < x1; t += 1.0 / 60) {
        Vector3 p = bus->transform()->Position();
        const float kmh = vc->speed() * 3.6f;
        GameInput::accelAmount = kmh < 70 ? 1.0f : 0.0f;
        // Look 25 m ahead on the lane and press toward it when it drifts more than half a metre.
        Vector3 fwd = bus->transform()->Forward();
        float aheadX = p.x + 25 * fwd.x;
        Vector3 aim = At(aheadX) + glm::cross(Vec3::up, Along(aheadX)) * -laneOffset;
        Vector3 to = glm::normalize(Vector3(aim.x - p.x, 0, aim.z - p.z));
        float side = fwd.x * to.z - fwd.z * to.x;  // > 0: the aim is to the left
        // A person looks a few times a second and holds a key at least a quarter of a second.
        int key = lastKey;
        if (frame % 6 == 0 && frame >= heldUntil) {
            key = side > 0.02f ? -1 : side < -0.02f ? 1 : 0;
            if (key != 0 && key != lastKey) {
                ++presses;
                heldUntil = frame + 15;
            }
        }
        ++frame;
        lastKey = key;
        KeyboardSteer::request = static_cast<float>(key);
        Frame();
        float lat = Lateral(bus->transform()->Position()) - laneOffset;
        worst = std::max(worst, std::abs(lat));
        if (kmh > 60) steadyWorst = std::max(steadyWorst, std::abs(lat));
        if (trace && static_cast<int>(t * 60) % 30 == 0) {
            Vector3 d = Along(p.x);
            std::fprintf(trace, "%.1f,%.1f,%.1f,%.2f,%.2f,%.2f,%d\n", t, p.x, kmh,
                         std::atan2(fwd.x, fwd.z) * 57.2958f, std::atan2(d.x, d.z) * 57.2958f, lat, key);
        }
    }
    if (trace) std::fclose(trace);
    EXPECT_GE(bus->transform()->Position().x, x1) << "the whole chunk in " << t << " s";
    // A 3.5 m lane with a 2.5 m bus leaves half a metre each side; in the bends the driver may
    // lean on a line, but never leave the carriageway.
    EXPECT_LT(worst, 1.0f) << "off the lane centre by " << worst << " m";
    EXPECT_LT(steadyWorst, 1.0f) << "off the lane centre at speed by " << steadyWorst << " m";
    // ... and at the speed asked for, not crawling round the bends: 3.84 km at 70 km/h is 198 s.
    EXPECT_LT(t, 225.0) << "the chunk took " << t << " s";
    EXPECT_GT(presses, 5) << "the road bends: a driver who never steers proves nothing";
    std::printf("keyboard drive: %.0f s, worst %.2f m from the lane centre (%.2f m at speed), %d presses\n",
                t, worst, steadyWorst, presses);
}

}  // namespace
}  // namespace ew
