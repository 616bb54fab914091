// The showroom draws at its own quality level, whatever the drive's "Graphic" setting left.
#include <gtest/gtest.h>

#include "frontend/menu_manager.h"
#include "platform/app/quality_settings.h"
#include "platform/render/graphics.h"
#include "support/game_world.h"
#include "support/test_world.h"

namespace ew {
namespace {

class MenuQuality : public test::TestWorld {
public:
    void SetUp() override { test::InstallHeadlessGame(*world, "/nonexistent-assets"); }
    void OpenMenu() {
        Scene* s = world->CreateScene("Menu", false);
        world->SetActiveScene(s);
        (new GameObject("Menu", s))->AddComponent<MenuManager>();
        world->ActivateScene(s);
        Frame();
    }
};

TEST_F(MenuQuality, TheShowroomKeepsItsShadowsWithoutMultisampling) {
    for (int left : {0, 3}) {  // back from a drive at "Low" and at "High"
        SCOPED_TRACE(left);
        QualitySettings::SetQualityLevel(left);
        OpenMenu();
        EXPECT_EQ(QualitySettings::GetQualityLevel(), MenuManager::kShowroomQualityLevel);
        EXPECT_TRUE(Graphics::Quality().shadows) << "the bus stands on its shadow";
        EXPECT_EQ(Graphics::Quality().msaaSamples, 0);
        EXPECT_FALSE(Graphics::Quality().simpleSky);
    }
}

}  // namespace
}  // namespace ew
