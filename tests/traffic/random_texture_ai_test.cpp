// A random built-in livery on a vehicle's material before its first frame.
#include "traffic/random_texture_ai.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/data/asset.h"
#include "platform/render/material.h"
#include "platform/render/texture2d.h"
#include "traffic_fixture.h"

namespace ew::test {
namespace {

// Each test gives a RandomTextureAI on a new bus a material, runs a frame, and checks that the
// main texture is the asset at its chosen index, or is unchanged with a warning when no picture is
// registered.
class RandomLivery : public TrafficWorld {};

TEST_F(RandomLivery, PutsOneOfTheNinetyFourLiveriesOnTheSharedMaterial) {
    std::vector<Texture*> liveries;
    for (int n = 0; n < 94; ++n)
        liveries.push_back(static_cast<Texture*>(
            Assets::Add(fmt::format("Resources/Livery/Livery-{}", n), std::make_unique<Texture2D>())));
    Material shared;
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
        auto* car = Make("Bus");
        auto* r = car->AddComponent<RandomTextureAI>();
        r->vehicleMaterial = &shared;
        Frame();
        ASSERT_GE(r->chosen, 0);
        // The bounds are fatal assertions because chosen indexes liveries on the next line.
        ASSERT_LT(r->chosen, 94);
        EXPECT_EQ(shared.mainTexture(), liveries[static_cast<size_t>(r->chosen)]);
        seen.insert(r->chosen);
        Object::DestroyImmediate(car);
    }
    // Sixty even draws from 94 would give about 45 different values, so this bound allows for
    // chance but fails a choice that sticks or stays narrow.
    EXPECT_GT(seen.size(), 20u) << "spread over the set";
}

TEST_F(RandomLivery, AMissingPictureLeavesTheMaterialAsItWas) {
    Assets::Clear();  // no liveries made by an earlier test of this process
    Material shared;
    auto* keep = static_cast<Texture*>(Assets::Add("textures/plain_test.png", std::make_unique<Texture2D>()));
    // With a known texture set first, unchanged can be told from cleared to null.
    shared.SetMainTexture(keep);
    auto* r = Make("Bus")->AddComponent<RandomTextureAI>();
    r->vehicleMaterial = &shared;
    Frame();
    EXPECT_EQ(shared.mainTexture(), keep);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "RandomTextureAI"));
}

}  // namespace
}  // namespace ew::test
