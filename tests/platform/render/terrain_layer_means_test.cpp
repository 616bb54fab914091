// The cheap terrain shading: each layer drawn as the mean light of its picture, and which quality
// levels draw with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/gl_renderer.h"
#include "platform/render/terrain.h"
#include "platform/render/texture2d.h"

namespace ew {
namespace {

// A w x 1 picture of the given grey codes (alpha 255).
void Greys(Texture2D& t, const std::vector<uint8_t>& codes) {
    t.Resize(static_cast<int>(codes.size()), 1);
    std::vector<uint8_t> px;
    for (uint8_t c : codes) px.insert(px.end(), {c, c, c, 255});
    t.SetPixels32(px);
}

TEST(TerrainLayerMeans, AreTheMeanOfTheLightAndFollowNewPixels) {
    struct Case {
        bool linear;
        std::vector<uint8_t> codes;
        float mean;
    } cases[] = {
        // Half black, half white is half the light, whatever the codes.
        {false, {0, 255}, 0.5f},
        {true, {0, 255}, 0.5f},
        // sRGB code 188 is about half the light; as linear data it is 188/255.
        {false, {188, 188, 188}, 0.5029f},
        {true, {188, 188, 188}, 188.0f / 255.0f},
        // Every texel counts, not every other one.
        {false, {255, 0, 255, 0, 255, 0, 0, 0}, 0.375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.linear ? "linear " : "sRGB ") << c.codes.size());
        Texture2D t(1, 1, true, c.linear);
        Greys(t, c.codes);
        const Vector3 m = t.MeanLinearColor();
        EXPECT_NEAR(m.x, c.mean, 0.002f);
        EXPECT_NEAR(m.y, c.mean, 0.002f);
        EXPECT_NEAR(m.z, c.mean, 0.002f);
    }
    // The kept mean is dropped when the pixels change.
    Texture2D t(1, 1, true, true);
    Greys(t, {255, 255});
    EXPECT_NEAR(t.MeanLinearColor().x, 1.0f, 1e-4f);
    Greys(t, {0, 0});
    EXPECT_NEAR(t.MeanLinearColor().x, 0.0f, 1e-4f);
    t.SetPixel(0, 0, Color(1, 1, 1, 1));
    t.Apply();
    EXPECT_NEAR(t.MeanLinearColor().x, 0.5f, 1e-3f);
}

TEST(TerrainLayerMeans, EachLayerGetsItsOwnPictureOrWhite) {
    Texture2D red(2, 1, true, true), grey(1, 1, true, false);
    red.SetPixels32({255, 0, 0, 255, 128, 0, 0, 255});
    Greys(grey, {188});
    TerrainData d;
    d.terrainLayers.resize(3);
    d.terrainLayers[0].diffuseTexture = &grey;
    d.terrainLayers[1].diffuseTexture = &red;  // layer 2 has no picture, layer 3 is missing
    Terrain t;
    t.terrainData = &d;
    const std::array<Vector3, 4> m = t.LayerMeanColors();
    EXPECT_NEAR(m[0].x, 0.5029f, 0.002f);
    EXPECT_NEAR(m[1].x, (1.0f + 128.0f / 255.0f) / 2, 0.002f);
    EXPECT_NEAR(m[1].y, 0.0f, 1e-4f);
    EXPECT_EQ(m[2], Vector3(1, 1, 1));
    EXPECT_EQ(m[3], Vector3(1, 1, 1));
}

TEST(TerrainLayerMeans, TheQualityFlagPicksTheProgram) {
    // Which levels set the flag is checked with the quality levels (app tests).
    struct Case {
        bool means, normalMaps;
    } cases[] = {{true, false}, {true, true}, {false, true}, {false, false}};
    for (const Case& c : cases)
        for (bool shadows : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.means << c.normalMaps << shadows);
            RenderQuality q;
            q.terrainLayerMeans = c.means;
            q.terrainNormalMaps = c.normalMaps;
            const std::string defines =
                GlRenderer::TerrainProgramDefines(GlRenderer::TerrainProgramIndex(q, shadows));
            EXPECT_EQ(defines.find("LAYER_MEANS") != std::string::npos, c.means);
            // The means stand for the pictures, so their normal maps go with them.
            EXPECT_EQ(defines.find("NO_NORMAL_MAPS") == std::string::npos, c.normalMaps && !c.means);
            EXPECT_EQ(defines.find("NO_SHADOWS") == std::string::npos, shadows);
        }
    // Each combination is its own program.
    std::vector<std::string> seen;
    for (int i : {0, 1, 2, 3, 4, 6}) seen.push_back(GlRenderer::TerrainProgramDefines(i));
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]);
}

}  // namespace
}  // namespace ew
