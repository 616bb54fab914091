// The message banner: shown for its time, a newer message replaces an older one, and an
// advertisement that stops game time does not use the time up.
#include "scene/player_notice.h"

#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "support/game_world.h"
#include "support/test_world.h"

namespace ew {
namespace {

class Notice : public test::TestWorld {
public:
    void SetUp() override { test::InstallHeadlessGame(*world, "/nonexistent-assets"); }
    void TearDown() override { Time::timeScale = 1; }
};

TEST_F(Notice, ShownForItsTimeOfPlayNotOfAdvertisements) {
    PlayerNotice::Show("Back on the road", 2);
    EXPECT_EQ(PlayerNotice::Current(), "Back on the road");
    EXPECT_TRUE(log.Contains("Back on the road"));
    Seconds(1);
    Time::timeScale = 0;  // an advertisement on show
    Seconds(5);
    EXPECT_EQ(PlayerNotice::Current(), "Back on the road");
    Time::timeScale = 1;
    Seconds(0.9);
    EXPECT_EQ(PlayerNotice::Current(), "Back on the road");
    Seconds(0.2);
    EXPECT_EQ(PlayerNotice::Current(), "");
}

TEST_F(Notice, ANewMessageReplacesTheOneOnShowWithItsOwnTime) {
    PlayerNotice::Show("first", 1);
    Seconds(0.8);
    PlayerNotice::Show("second", 1);
    Seconds(0.5);
    EXPECT_EQ(PlayerNotice::Current(), "second");
    Seconds(0.6);
    EXPECT_EQ(PlayerNotice::Current(), "");
    int banners = 0;
    for (GameObject* g : world->dontDestroyScene()->GetRootGameObjects())
        banners += g->Name() == "Player Notice";
    EXPECT_EQ(banners, 1);
}

}  // namespace
}  // namespace ew
