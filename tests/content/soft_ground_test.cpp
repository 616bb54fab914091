// Off the road a bus rolls on soft ground: the built chunks' terrain gives less grip and more
// rolling resistance, the roads stay hard, and a coasting bus loses speed faster in the grass.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/scene_manager.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "support/game_world.h"
#include "support/highway_points.h"
#include "support/test_world.h"
#include "vehicle/vehicle_controller.h"

namespace ew {
namespace {

const std::string kRoot = std::string(EIGHTWAY_BINARY_DIR) + "/assets";

class SoftGroundScene : public test::TestWorld {
public:
    std::vector<Vector3> highway;
    SoftGroundScene() {
        test::InstallHeadlessGame(*world, kRoot);
        highway = test::HighwayPoints(kRoot);
    }
    Vector3 At(float x) const {
        auto it = std::lower_bound(highway.begin(), highway.end(), x,
                                   [](const Vector3& p, float v) { return p.x < v; });
        if (it == highway.begin() || it == highway.end())
            return it == highway.end() ? highway.back() : highway.front();
        const Vector3 &b = *it, &a = *(it - 1);
        return a + (b - a) * ((x - a.x) / std::max(1e-3f, b.x - a.x));
    }
    // What lies under (x, z), from high above.
    bool Down(float x, float z, RaycastHit& hit) {
        return Physics::Raycast({x, 2000, z}, {0, -1, 0}, hit, 4000);
    }

    struct Coast {
        float lossPerMetre = 0;  // J per kg per metre, the height change taken out
        bool soft = false;       // every wheel on soft ground at the end
    };
    // A bus set rolling east at 50 km/h `offset` metres north of the highway's centre, coasting
    // for three seconds.
    Coast Roll(float x, float offset) {
        Vector3 a = At(x), b = At(x + 5);
        Vector3 along = glm::normalize(Vector3(b.x - a.x, 0, b.z - a.z));
        Vector3 side(along.z, 0, -along.x);
        Vector3 p = a + side * offset;
        RaycastHit hit;
        EXPECT_TRUE(Down(p.x, p.z, hit));
        p.y = hit.point.y + 0.3f;
        GameObject* bus = CreateDemoVehicle(DemoVehicle::CityBus, p, Quat::LookRotation(along));
        auto* vc = bus->GetComponent<VehicleController>();
        vc->body()->SetVelocity(along * (50 / 3.6f));
        Frames(6);
        Vector3 p0 = bus->transform()->Position();
        float v0 = glm::length(vc->body()->velocity());
        Seconds(3);
        Vector3 p1 = bus->transform()->Position();
        float v1 = glm::length(vc->body()->velocity());
        Coast c;
        float dist = glm::distance(p0, p1);
        c.lossPerMetre = (0.5f * (v0 * v0 - v1 * v1) + 9.81f * (p0.y - p1.y)) / std::max(dist, 1.0f);
        c.soft = true;
        for (auto& w : vc->wheelState()) c.soft = c.soft && w.grounded && w.groundKind == GroundKind::Soft;
        World::Get().DestroyImmediate(bus);
        Frame();
        return c;
    }
};

TEST_F(SoftGroundScene, TerrainIsSoftRoadsAreHardAndACoastingBusSlowsFasterOffTheRoad) {
    for (int chunk : {2, 6}) {
        SCOPED_TRACE(chunk);
        SceneHandle h = SceneManager::LoadScene("Terrain " + std::to_string(chunk), LoadSceneMode::Additive);
        ASSERT_TRUE(h.isLoaded);
        Frame();
        // Somewhere clear of the city: the middle of the chunk's first quarter.
        const float x = (chunk - 1) * 4000.0f + 700;
        Vector3 road = At(x);
        RaycastHit hit;
        ASSERT_TRUE(Down(road.x, road.z, hit));
        EXPECT_EQ(hit.collider->groundKind(), GroundKind::Hard) << "the carriageway";
        float offset = 0;
        for (float o : {30.0f, -30.0f, 45.0f, -45.0f})
            if (Down(road.x, road.z + o, hit) && hit.collider->kind() == ColliderKind::Terrain) {
                offset = o;
                break;
            }
        ASSERT_NE(offset, 0) << "no open ground beside the highway";
        EXPECT_EQ(hit.collider->groundKind(), GroundKind::Soft) << "the grass";
        EXPECT_GT(hit.collider->sharedMaterial->rollingResistance, 0.0f);

        Coast onRoad = Roll(x, 0), offRoad = Roll(x, offset);
        EXPECT_FALSE(onRoad.soft);
        EXPECT_TRUE(offRoad.soft);
        EXPECT_GT(onRoad.lossPerMetre, 0.0f);
        // Soft ground adds 5 % of the weight in rolling resistance: about 0.5 J/kg every metre.
        EXPECT_GT(offRoad.lossPerMetre, onRoad.lossPerMetre + 0.3f)
            << "road " << onRoad.lossPerMetre << " J/kg/m, grass " << offRoad.lossPerMetre;
        SceneManager::UnloadSceneAsync(h.scene->name());
        Frame();
    }
}

}  // namespace
}  // namespace ew
