// The strobe: frames walked in order, ping-pong and random over a sprite sheet, one colour per
// pass, animations following one another until one cannot play, on the bar's own material;
// and ControlStrobo running it exactly while the strobe material is on the bar.
#include "vehicle/strobo_lamp.h"

#include <gtest/gtest.h>

#include "platform/render/texture2d.h"
#include "support/test_world.h"
#include "vehicle/control_strobo.h"
#include "vehicle/register_vehicle_systems.h"
#include "vehicle/vehicle_lamp.h"

namespace ew::test {
namespace {

// One recorded state of the bar's material. In so, x and y are the tile scale and z and w its
// offset. Frame is the number of 0.01 s frames run before the state was seen, so 0 means it was
// there before any ran.
struct Snap {
    Texture* tex;
    Color color;
    Vector4 so;  // scale and offset
    int frame;
};

// Tests build a bar with MakeBar, or by hand where ControlStrobo takes part. Both rend and strobe
// refer to the bar made last.
class Strobe : public TestWorld {
public:
    // Two sheets let a test tell by pointer which animation is playing. The tiling comes from Anim
    // and not from the texture size.
    Texture2D sheet1{4, 4}, sheet2{4, 4};
    std::unique_ptr<Material> on = std::make_unique<Material>(Shader::Find("Strobe"));
    std::unique_ptr<Material> off = std::make_unique<Material>(Shader::Find("Standard"));
    MeshRenderer* rend = nullptr;
    StroboLamp* strobe = nullptr;
    void SetUp() override { RegisterVehicleSystemsTypes(); }
    // The default of 10 fps gives 0.1 s a tile, which is ten of the frames Record runs.
    static TAnimation Anim(Texture* t, TOrder order, int passes, int x, int y, float fps = 10) {
        TAnimation a;
        a.AnimTexture = t;
        a.FramesOrder = order;
        a.PlayCount = passes;
        a.XTiles = x;
        a.YTiles = y;
        a.FPS = fps;
        return a;
    }
    void MakeBar(std::vector<TAnimation> anims, Material* m) {
        auto* g = Make("StroboLamp");
        // The bar is assembled while inactive, because the strobe sets its first frame as it
        // becomes active and needs its material and Animations by then.
        g->SetActive(false);
        rend = g->AddComponent<MeshRenderer>();
        rend->SetSharedMaterial(m);
        strobe = g->AddComponent<StroboLamp>();
        strobe->Animations = std::move(anims);
        g->SetActive(true);
    }
    // Every change the routine makes to the bar's material, frame by frame at 100 fps.
    std::vector<Snap> Record(double seconds) {
        std::vector<Snap> out;
        // Looked up once and dereferenced below, so Record needs a bar with at least one
        // animation: with an empty list animatedMaterial() is null.
        Material* m = strobe->animatedMaterial();
        uint32_t seen = 0;
        auto snap = [&](int f) {
            // Comparing versions instead of values keeps repeats apart. The three magenta passes
            // of a one-tile sheet look the same, yet each has to be recorded. Several writes
            // between two calls still make one entry.
            if (m->version() == seen) return;
            seen = m->version();
            out.push_back({m->GetTexture("_EmissionMap"), m->GetColor("_EmissionColor"),
                           m->GetVector("_EmissionMapScaleOffset"), f});
        };
        snap(0);
        // 0.55 s becomes 55 frames; a part of a frame would be cut off.
        const int frames = static_cast<int>(seconds * 100);
        for (int f = 1; f <= frames; ++f) {
            Frame(0.01);
            snap(f);
        }
        return out;
    }
};

// The first animation gives 2 passes x 4 tiles = 8 states and the second 2 x 2 = 4, which makes
// the 12 rows below. The third has passes and a tile but no FPS, so it must add none.
TEST_F(Strobe, OrderThenPingPongThenStopsAtAnAnimationWithoutFps) {
    MakeBar({Anim(&sheet1, TOrder::Order, 2, 2, 2), Anim(&sheet2, TOrder::PingPong, 2, 2, 1),
             Anim(&sheet1, TOrder::Order, 5, 1, 1, 0)},
            off.get());
    ASSERT_NE(strobe->animatedMaterial(), off.get()) << "animates its own instance";
    // Twelve states at 0.1 s each are over after about 1.2 s. The rest of the 3 s would reveal a
    // cycle that wrapped round or went on.
    std::vector<Snap> s = Record(3);
    struct Want {
        Texture* tex;
        Color color;
        float u, v, sx, sy;
    } want[] = {
        // 2 x 2 in order: rows from the top of the sheet
        {&sheet1, Color::green(), 0, 0.5f, 0.5f, 0.5f},
        {&sheet1, Color::green(), 0.5f, 0.5f, 0.5f, 0.5f},
        {&sheet1, Color::green(), 0, 0, 0.5f, 0.5f},
        {&sheet1, Color::green(), 0.5f, 0, 0.5f, 0.5f},
        {&sheet1, Color::red(), 0, 0.5f, 0.5f, 0.5f},
        {&sheet1, Color::red(), 0.5f, 0.5f, 0.5f, 0.5f},
        {&sheet1, Color::red(), 0, 0, 0.5f, 0.5f},
        {&sheet1, Color::red(), 0.5f, 0, 0.5f, 0.5f},
        // 2 x 1 ping-pong: forwards, then backwards
        {&sheet2, Color::green(), 0, 0, 0.5f, 1},
        {&sheet2, Color::green(), 0.5f, 0, 0.5f, 1},
        {&sheet2, Color::red(), 0.5f, 0, 0.5f, 1},
        {&sheet2, Color::red(), 0, 0, 0.5f, 1},
    };
    // The first frame is set as the strobe becomes active, before any frame runs.
    ASSERT_EQ(s.size(), std::size(want));
    // The size is asserted before this because the loop indexes s with the positions of want.
    EXPECT_EQ(s[0].frame, 0);
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        const Snap& g = s[i];
        const Want& w = want[i];
        EXPECT_EQ(g.tex, w.tex);
        EXPECT_EQ(g.color, w.color);
        // The scale is one over the tile counts: 2 x 2 gives 0.5 and 0.5, 2 x 1 gives 0.5 and 1.
        EXPECT_NEAR(g.so.x, w.sx, 1e-6f);
        EXPECT_NEAR(g.so.y, w.sy, 1e-6f);
        // The offset u is column / XTiles, and v is 1 - (row + 1) / YTiles because v grows
        // upwards. With two rows, the top one is at 0.5 and the bottom one at 0. Ping-pong repeats
        // the tile at its turning point, so u runs 0, 0.5, 0.5, 0.
        EXPECT_NEAR(g.so.z, w.u, 1e-6f);
        EXPECT_NEAR(g.so.w, w.v, 1e-6f);
        if (i > 0) {
            // At 10 fps the gap is 0.1 s / 0.01 s = 10 frames, with one frame of tolerance for
            // rounding in the summed time. The gap also holds where one animation hands over to
            // the next.
            EXPECT_NEAR(g.frame - s[i - 1].frame, 10, 1) << "one frame every 1/FPS s";
        }
    }
    EXPECT_EQ(strobe->currentAnimation(), 2) << "stopped at the animation with FPS 0";
    EXPECT_EQ(off->GetTexture("_EmissionMap"), nullptr) << "the shared material is untouched";
}

// With a single tile a pass is a single state, so the index into s is also the pass number: 0 to 7
// for the first animation, 8 for the second, 9 for the first again.
TEST_F(Strobe, PassColoursThenMagentaAndTheCycleWraps) {
    MakeBar({Anim(&sheet1, TOrder::Order, 8, 1, 1, 20), Anim(&sheet2, TOrder::Order, 1, 1, 1, 20)},
            off.get());
    // At 20 fps a state lasts 0.05 s, so the tenth comes at about 0.45 s. The spare time may add
    // another one, hence the check for at least ten.
    std::vector<Snap> s = Record(0.55);
    const Color magenta(1, 0, 1, 1), cyan(0, 1, 1, 1);
    // Five passes have colours of their own and later ones stay magenta. The count starts again
    // with an animation, so states 8 and 9 are both green.
    const Color want[] = {Color::green(), Color::red(), Color::blue(), Color::yellow(), cyan,
                          magenta,        magenta,      magenta,       Color::green(),  Color::green()};
    ASSERT_GE(s.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) EXPECT_EQ(s[i].color, want[i]) << "pass " << i;
    EXPECT_EQ(s[7].tex, &sheet1);
    EXPECT_EQ(s[8].tex, &sheet2) << "after the last pass the next animation starts";
    EXPECT_EQ(s[9].tex, &sheet1) << "and after the last animation, the first again";
}

TEST_F(Strobe, RandomFramesStepByWholeTilesFromTheTopLeft) {
    // At 50 fps a tile lasts 0.02 s, so 0.5 s covers the nine states of one run and the start of
    // the next.
    MakeBar({Anim(&sheet1, TOrder::Random, 3, 3, 1, 50)}, off.get());
    std::vector<Snap> s = Record(0.5);
    ASSERT_GE(s.size(), 10u);
    float last = 0;
    bool moved = false;
    // One run of the animation is 3 passes x 3 frames; then the cycle starts it afresh.
    EXPECT_LE(s[9].so.z, 1.0f / 3 + 1e-5f) << "a new run starts again from the top left";
    // The loop stops before state 9, where the new run takes the offset back and would break the
    // check that it does not fall.
    for (size_t i = 0; i < 9; ++i) {
        // Multiplying by the three columns turns the offset into a column count, which has to be
        // whole.
        const float u = s[i].so.z * 3;
        EXPECT_NEAR(u, std::round(u), 1e-4f) << "whole columns";
        EXPECT_GE(s[i].so.z, last) << "the offset accumulates";
        EXPECT_LE(s[i].so.z - last, 1.0f / 3 + 1e-5f) << "at most one column a frame (0 … XTiles - 2)";
        EXPECT_EQ(s[i].so.w, 0) << "a single row: v stays at 1 - sy";
        moved |= s[i].so.z > last;
        last = s[i].so.z;
    }
    // An offset stuck at 0 would pass the checks in the loop, so some movement is required as
    // well.
    EXPECT_TRUE(moved);
}

TEST_F(Strobe, ControlStroboRunsTheAnimationOnlyWithTheStrobeMaterial) {
    auto* root = Make("Bus");
    // The lamp, the bar and the references between them are in place before anything wakes.
    // Activating the root then starts them together.
    root->SetActive(false);
    auto* lamp = root->AddComponent<VehicleLamp>();
    lamp->LampuStroboOn = on.get();
    lamp->LampuStroboOff = off.get();
    auto* bar = Make("StroboLamp", root);
    rend = bar->AddComponent<MeshRenderer>();
    rend->SetSharedMaterial(off.get());
    strobe = bar->AddComponent<StroboLamp>();
    strobe->Animations = {Anim(&sheet1, TOrder::Order, 10, 2, 2)};
    bar->AddComponent<ControlStrobo>();
    // This is the renderer whose material the lamp button swaps, and the one that shares an object
    // with the strobe.
    lamp->StroboLamp = rend;
    root->SetActive(true);

    Frame();
    EXPECT_FALSE(strobe->enabled()) << "off material: no strobe";
    const Vector4 plain = rend->sharedMaterial()->GetVector("_EmissionMapScaleOffset");
    Frames(30);
    EXPECT_EQ(rend->sharedMaterial()->GetVector("_EmissionMapScaleOffset"), plain) << "nothing animates";

    // The press changes the lamp's state, and the strobe is expected to follow within the next
    // frame.
    lamp->TombolLampuStrobo();
    Frame();
    EXPECT_TRUE(strobe->enabled());
    // Kept for after the strobe goes off, when the renderer has the off material back and this
    // instance must stay still.
    Material* animated = rend->sharedMaterial();
    EXPECT_EQ(animated->shader(), Shader::Find("Strobe"));
    EXPECT_NE(animated, on.get()) << "the bar's own instance of the on material";
    EXPECT_EQ(animated->GetTexture("_EmissionMap"), &sheet1);
    const Vector4 first = animated->GetVector("_EmissionMapScaleOffset");
    // Enough frames to move on from the first tile. A whole round of the four tiles would bring
    // the same offset back and hide the movement.
    Frames(15);
    EXPECT_NE(animated->GetVector("_EmissionMapScaleOffset"), first) << "frames advance";

    lamp->TombolLampuStrobo();
    Frame();
    EXPECT_FALSE(strobe->enabled());
    EXPECT_EQ(rend->sharedMaterial(), off.get()) << "the plain off material";
    // Read after the frame that turned the strobe off, so that changes made while stopping do not
    // count as animation.
    const uint32_t v = animated->version();
    Frames(30);
    EXPECT_EQ(animated->version(), v) << "the cycle ended with the strobe";
    EXPECT_EQ(off->GetTexture("_EmissionMap"), nullptr);

    lamp->TombolLampuStrobo();
    Frame();
    EXPECT_TRUE(strobe->enabled()) << "and on again";
    // The same sheet has to be back on the bar, so the second start must set up the animation
    // again.
    EXPECT_EQ(rend->sharedMaterial()->GetTexture("_EmissionMap"), &sheet1);
}

TEST_F(Strobe, EmptyListOrBadTilesDoNothingHarmful) {
    MakeBar({}, off.get());
    // Without animations no instance is made, and the renderer keeps the very material it was
    // given.
    EXPECT_EQ(strobe->animatedMaterial(), nullptr);
    EXPECT_EQ(rend->sharedMaterial(), off.get());
    // This makes a second bar, and rend and strobe now point to it. Its XTiles of 0 would be a
    // divisor in the tile scale.
    MakeBar({Anim(&sheet1, TOrder::Order, 2, 0, 2)}, off.get());
    Frames(10);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "tiles"));
    // An instance does exist here, unlike with the empty list, but no frame was written to it.
    EXPECT_EQ(strobe->animatedMaterial()->GetTexture("_EmissionMap"), nullptr);
}

}  // namespace
}  // namespace ew::test
