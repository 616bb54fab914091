// The traffic car's horn: once when something is close ahead, then quiet for 2 to 5 seconds.
#include "traffic/horn_sensor.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "traffic_fixture.h"

namespace ew::test {
namespace {

// Puts a wall ahead of or behind a car at z = 0 and reads hornCount and waitingTime after running
// frames. The sensor looks out from the car's own transform, so WallAt sets the distance and must
// come before the frame that should notice it.
class Horn : public TrafficWorld {
public:
    hornSensor* horn = nullptr;
    GameObject* wall = nullptr;
    void SetUp() override {
        auto* car = Make("Car");
        car->transform()->SetPosition({0, 1, 0});
        horn = car->AddComponent<hornSensor>();
        horn->raycastPoint = car->transform();
        horn->horn = car->AddComponent<AudioSource>();
        wall = Make("Wall");
        wall->AddComponent<BoxCollider>()->size = {6, 2, 1};
    }
    void WallAt(float z) { wall->transform()->SetPosition({0, 1, z}); }
};

TEST_F(Horn, SoundsOnceThenWaitsTwoToFiveSecondsWhileTheObstacleStays) {
    WallAt(5);
    Frame();
    ASSERT_EQ(horn->hornCount, 1);
    const float wait = horn->waitingTime;
    EXPECT_GE(wait, 2.0f);
    EXPECT_LE(wait, 5.0f);
    // Stops 0.2 s before the wait ends; the 0.4 s that follow end 0.2 s after it.
    Seconds(wait - 0.2f);
    EXPECT_EQ(horn->hornCount, 1) << "quiet while waiting";
    Seconds(0.4f);
    EXPECT_EQ(horn->hornCount, 2) << "sounds again after the wait";
}

TEST_F(Horn, OnlyObstaclesNearerThanEightMetresCount) {
    struct Case {
        float z;
        int count;
    };
    // The wall is 1 m thick, so its near face is half a metre closer: 8.6 puts it at 8.1, just out
    // of range.
    for (const Case& c : {Case{3, 1}, Case{7.4f, 1}, Case{8.6f, 0}, Case{-5, 0}}) {
        horn->hornCount = 0;
        // Clears the wait left by the previous case, which would otherwise keep the horn quiet.
        horn->waitingTime = 0;
        WallAt(c.z);
        Frame();
        EXPECT_EQ(horn->hornCount, c.count) << c.z;
    }
}

}  // namespace
}  // namespace ew::test
