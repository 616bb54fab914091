// A terrain's GL data through a real context: made on a worker and sent a piece a call, so no
// one frame makes all of it; at once when the caller waits; the splat map's smaller levels are
// the CPU's; drawing does not stall for a terrain a load holds.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "platform/app/window.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/graphics.h"
#include "platform/render/register_render.h"
#include "platform/render/terrain.h"
#include "platform/render/texture2d.h"

// Leak checking is off for this program (see the render smoke test's hook).

namespace ew {
namespace {

class TerrainUpload : public ::testing::Test {
public:
    World world;
    Window window;
    std::vector<std::unique_ptr<TerrainData>> data;

    void SetUp() override {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        RegisterRenderTypes();
        ASSERT_TRUE(window.Open("terrain", 64, 64, false)) << "no GL context";
    }
    void TearDown() override { window.Close(); }

    // 513 samples a side: 64 patches of 4,485 vertices, 6.9 MB of vertex data.
    Terrain* Make(float bump) {
        auto d = std::make_unique<TerrainData>();
        d->SetHeightmapResolution(513);
        d->SetSize({1000, 100, 1000});
        const int res = d->heightmapResolution();
        std::vector<float> h(static_cast<size_t>(res) * res);
        for (int y = 0; y < res; ++y)
            for (int x = 0; x < res; ++x) h[static_cast<size_t>(y) * res + x] = bump * ((x + y) % 7) / 7.0f;
        d->SetHeights(0, 0, res, res, h.data());
        d->terrainLayers.resize(2);
        d->SetAlphamapResolution(64);
        std::vector<float> w(64 * 64 * 2);
        for (size_t i = 0; i < w.size(); i += 2) w[i] = (i / 2) % 3 == 0 ? 1.0f : 0.25f, w[i + 1] = 1 - w[i];
        d->SetAlphamaps(0, 0, 64, 64, w.data());
        GameObject* go = Terrain::CreateTerrainGameObject(d.get());
        data.push_back(std::move(d));
        return go->GetComponent<Terrain>();
    }
    // Calls without waiting until it is done; the number of calls.
    static int CallsUntilReady(Terrain* t) {
        int calls = 1;
        while (!t->PrepareGpu(false) && calls < 100000) {
            ++calls;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return calls;
    }
};

TEST_F(TerrainUpload, VerticesGoAPieceACallUnlessTheCallerWaits) {
    Terrain* spread = Make(0.5f);
    EXPECT_FALSE(spread->PrepareGpu(false)) << "the first call only hands the work to a worker";
    while (spread->GpuWorkerRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Then 6.9 MB in 2 MB pieces, one a call (the indices with the last), and the splat map in a
    // call of its own.
    EXPECT_EQ(CallsUntilReady(spread), 5);
    EXPECT_TRUE(spread->PrepareGpu(false)) << "done stays done";

    Terrain* now = Make(0.5f);
    EXPECT_TRUE(now->PrepareGpu(true));

    // New heights: the old geometry is drawn meanwhile, the new one replaces it when made.
    std::vector<float> flat(static_cast<size_t>(513) * 513, 0.2f);
    spread->terrainData->SetHeights(0, 0, 513, 513, flat.data());
    EXPECT_TRUE(spread->PrepareGpu(false)) << "still drawable while the new version is made";
    EXPECT_TRUE(spread->PrepareGpu(true)) << "a caller that waits finishes the one under way";

    // Bigger data while the old is half sent: the half-filled buffer, too small now, goes with it.
    Terrain* grown = Make(0.5f);
    grown->PrepareGpu(false);
    while (grown->GpuWorkerRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(grown->PrepareGpu(false)) << "one piece of four sent";
    grown->terrainData->SetHeightmapResolution(1025);
    EXPECT_TRUE(grown->PrepareGpu(true));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TerrainUpload, TheSplatMapsSmallerLevelsAreSentWithIt) {
    Terrain* t = Make(0.3f);
    ASSERT_TRUE(t->PrepareGpu(true));
    Texture2D* splat = t->splatTexture();
    ASSERT_NE(splat, nullptr);
    ASSERT_EQ(splat->width(), 64);
    EXPECT_NEAR(splat->GetPixel(0, 0).r, 1.0f, 1e-6);
    EXPECT_NEAR(splat->GetPixel(1, 0).g, 0.75f, 0.01f);
    const auto chain = Texture2D::MakeMipChain(splat->pixels(), 64, 64, true);
    glBindTexture(GL_TEXTURE_2D, splat->GetNativeTexturePtr());
    for (int level : {1, 3, 6}) {
        const int s = 64 >> level;
        std::vector<uint8_t> got(static_cast<size_t>(s) * s * 4);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, got.data());
        EXPECT_EQ(got, chain[static_cast<size_t>(level - 1)]) << "level " << level;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TerrainUpload, DrawingStallsForATerrainUnlessALoadHoldsIt) {
    Terrain* held = Make(0.5f);
    held->uploadHeld = true;
    EXPECT_FALSE(held->PrepareGpu()) << "not seen yet: skipped rather than made in this frame";
    EXPECT_GE(CallsUntilReady(held), 2);
    Terrain* shown = Make(0.5f);
    EXPECT_TRUE(shown->PrepareGpu()) << "a terrain in view is drawn whole from its first frame";
    EXPECT_TRUE(shown->Upload(false));
}

// A load's uploads leave nothing of the layers for the terrain's first drawing: their pictures are
// in GL (the normal maps only where the level draws them) and, where the level shades by the
// layers' mean colours, those are known; a piece a call unless the caller waits.
TEST_F(TerrainUpload, UploadsLeaveNothingOfTheLayersForTheFirstDrawing) {
    const RenderQuality saved = Graphics::Quality();
    struct Case {
        bool means, normalMaps, wait;
    };
    for (const Case c : {Case{true, false, false}, Case{false, true, false}, Case{false, true, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "means " << c.means << ", normal maps " << c.normalMaps << ", wait " << c.wait);
        Graphics::Quality().terrainLayerMeans = c.means;
        Graphics::Quality().terrainNormalMaps = c.normalMaps;
        Terrain* t = Make(0.5f);
        std::vector<std::unique_ptr<Texture2D>> pictures;
        for (TerrainLayer& l : data.back()->terrainLayers)
            for (Ref<Texture2D>* slot : {&l.diffuseTexture, &l.normalMapTexture}) {
                pictures.push_back(std::make_unique<Texture2D>(64, 64));
                *slot = pictures.back().get();
            }
        ASSERT_TRUE(t->PrepareGpu(true));
        int calls = 1;
        while (!t->Upload(c.wait) && calls < 100) ++calls;
        EXPECT_EQ(calls, c.wait ? 1 : 5) << "a piece a call (two pictures and their means, or four "
                                            "pictures), then done";
        for (const TerrainLayer& l : data.back()->terrainLayers) {
            EXPECT_TRUE(l.diffuseTexture->IsUploaded());
            EXPECT_EQ(l.normalMapTexture->IsUploaded(), c.normalMaps);
            EXPECT_EQ(l.diffuseTexture->MeanKnown(), c.means);
        }
    }
    Graphics::Quality() = saved;
}

// An unloading chunk's terrain lets go of its GL data in two steps, the buffers and then the
// splat map, and says when nothing is left; drawing it again would make them anew.
TEST_F(TerrainUpload, ReleasesItsGlDataAPieceAStep) {
    Terrain* t = Make(0.5f);
    EXPECT_FALSE(t->ReleaseStep()) << "nothing made yet, nothing to free";
    ASSERT_TRUE(t->PrepareGpu(true));
    EXPECT_TRUE(t->ReleaseStep());
    EXPECT_NE(t->splatTexture(), nullptr) << "the buffers first";
    EXPECT_TRUE(t->ReleaseStep());
    EXPECT_EQ(t->splatTexture(), nullptr);
    EXPECT_FALSE(t->ReleaseStep());
    ASSERT_TRUE(t->PrepareGpu(true));
    EXPECT_NE(t->splatTexture(), nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace ew
