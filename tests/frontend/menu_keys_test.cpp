// The menu's keyboard and its start: the store-wiping developer key answers only with the
// developer option, and driver requests left over from a drive are at rest in the menu.
#include <gtest/gtest.h>

#include "frontend/developer_options.h"
#include "frontend/menu_manager.h"
#include "platform/data/player_prefs.h"
#include "platform/input/input.h"
#include "support/game_world.h"
#include "support/test_world.h"
#include "vehicle/game_input.h"

namespace ew {
namespace {

// Opens a bare menu without assets. OpenMenu is kept apart from SetUp so that a test can first set
// the developer option or the driver requests that the menu will find when it starts.
class MenuKeys : public test::TestWorld {
public:
    MenuManager* menu = nullptr;
    void SetUp() override { test::InstallHeadlessGame(*world, "/nonexistent-assets"); }
    void TearDown() override {
        // The option and the requests are static and outlive the fixture, so they are put back
        // here to keep one test from affecting the next.
        DeveloperOptions::enabled = false;
        GameInput::ZeroAll();
    }
    void OpenMenu() {
        Scene* s = world->CreateScene("Menu", false);
        world->SetActiveScene(s);
        menu = (new GameObject("Menu", s))->AddComponent<MenuManager>();
        world->ActivateScene(s);
        Frame();
    }
};

TEST_F(MenuKeys, HWipesTheStoreOnlyWithTheDeveloperOption) {
    struct Case {
        bool developer;
        bool wiped;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.developer ? "developer" : "player");
        DeveloperOptions::enabled = c.developer;
        OpenMenu();
        // Written after the menu has opened, so its start cannot be what removes them.
        PlayerPrefs::SetInt("Currency", 12345);
        PlayerPrefs::SetInt("Car3", 3);
        Input::PressKey(KeyCode::H);
        Frame();
        // The key is let go and a frame run, so it is not still down in the next pass.
        Input::ReleaseKey(KeyCode::H);
        Frame();
        EXPECT_EQ(PlayerPrefs::HasKey("Car3"), !c.wiped);
        // Nothing clears the log between passes, so the pass that expects no message has to come
        // first.
        EXPECT_EQ(log.Contains(LogLevel::Info, "PlayerPrefs deleted"), c.wiped);
        if (!c.wiped) {
            EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 12345);
        }
        // The next pass opens a menu of its own, and this one must not be left to answer the key
        // as well.
        world->DestroyImmediate(menu->gameObject());
    }
}

TEST_F(MenuKeys, RequestsHeldWhenTheDriveWasLeftAreAtRest) {
    GameInput::accelAmount = 1;
    GameInput::steerAmount = 1;
    GameInput::brakeAmount = 1;
    GameInput::handbrakeAmount = 1;
    OpenMenu();
    EXPECT_EQ(GameInput::accelAmount, 0);
    EXPECT_EQ(GameInput::steerAmount, 0);
    EXPECT_EQ(GameInput::brakeAmount, 0);
    EXPECT_EQ(GameInput::handbrakeAmount, 0);
}

TEST_F(MenuKeys, TheOptionIsOffUnlessAsked) {
    EXPECT_FALSE(DeveloperOptions::enabled);
}

}  // namespace
}  // namespace ew
