// Scenery animation: the flip-book's frame arithmetic, wrap, ping-pong and loop-off end; the
// day-and-night phases, sun and clouds over a cycle; the cloud layer, spinners, the arrow and
// the random picture.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/register_render.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_world.h"
#include "platform/render/shader.h"
#include "platform/render/texture2d.h"
#include "platform/ui/image.h"
#include "platform/ui/register_ui.h"
#include "support/test_world.h"
#include "world/arrow.h"
#include "world/cloud_script.h"
#include "world/day_and_night_control.h"
#include "world/flag_animated_mesh.h"
#include "world/random_image.h"
#include "world/register_world.h"
#include "world/rotate_game_object.h"
#include "world/scenery_random.h"

namespace ew {
namespace {

// Sets up rendering and the helpers for flip-books: a container of frame meshes, a flag that plays
// them, and a way to tell which frame is shown.
class Scenery : public test::TestWorld {
public:
    std::unique_ptr<RenderWorld> render;
    // Owns the frame meshes that the filters point to. The order is that of creation, so with one
    // flag the position in this list is the frame number.
    std::vector<std::unique_ptr<Mesh>> frames;
    std::unique_ptr<Mesh> own = std::make_unique<Mesh>();

    void SetUp() override {
        RegisterRenderTypes();
        RegisterUiTypes();
        RegisterWorldTypes();
        render = std::make_unique<RenderWorld>(*world);
        SceneryRandom::Seed(7);
        // The stagger counter is static and grows with every flag that starts, so it is set back
        // for each test.
        FlagAnimatedMesh::updateSeed = 0;
    }
    void TearDown() override { render.reset(); }

    // A container of `n` frames, each a small triangle of its own mesh.
    GameObject* Container(int n) {
        GameObject* c = Make("Frames");
        for (int i = 0; i < n; ++i) {
            auto m = std::make_unique<Mesh>();
            m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
            m->SetTriangles({0, 1, 2}, 0);
            GameObject* f = Make("Frame" + std::to_string(i), c);
            f->AddComponent<MeshFilter>()->sharedMesh = m.get();
            // Moving the pointer into the list leaves the mesh at its address, so the filter set
            // just above still points to it.
            frames.push_back(std::move(m));
        }
        c->SetActive(false);  // frames are read, never drawn
        return c;
    }
    // Pass false to add a further flag to a scene that already has a camera, or to test a flag
    // that no camera sees.
    FlagAnimatedMesh* Flag(int n, bool withCamera = true) {
        if (withCamera) {
            GameObject* cam = Make("Camera");
            // Five units back along -z and looking along +z, which puts the one-unit triangle at
            // the origin in view.
            cam->transform()->SetPosition({0, 0.5f, -5});
            cam->AddComponent<Camera>();
        }
        GameObject* go = Make("Flag");
        own->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        own->SetTriangles({0, 1, 2}, 0);
        go->AddComponent<MeshFilter>()->sharedMesh = own.get();
        go->AddComponent<MeshRenderer>();
        auto* f = go->AddComponent<FlagAnimatedMesh>();
        f->meshContainerFBX = Container(n);
        return f;
    }
    // Finds the shown frame by comparing mesh addresses. The result is -1 while the flag still has
    // its own mesh.
    int Shown(FlagAnimatedMesh* f) const {
        Mesh* m = f->gameObject()->GetComponent<MeshFilter>()->sharedMesh.get();
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i].get() == m) return static_cast<int>(i);
        return -1;
    }
};

TEST(FlagFrames, WholePartOfThePositionWithEverythingBelowOneShowingFrameZero) {
    struct C {
        float pos;
        int count, frame;
    };
    // Positions are cut, not rounded: 9.99 shows frame 9. A position equal to the count is held at
    // the last frame, so 10.0 of 10 also gives 9, and an empty list gives 0.
    for (C c : {C{-0.99f, 10, 0}, C{-0.01f, 10, 0}, C{0.0f, 10, 0}, C{0.99f, 10, 0}, C{1.0f, 10, 1},
                C{5.5f, 10, 5}, C{9.99f, 10, 9}, C{10.0f, 10, 9}, C{3.0f, 0, 0}})
        EXPECT_EQ(FlagAnimatedMesh::FrameIndex(c.pos, c.count), c.frame) << c.pos << " of " << c.count;
}

TEST_F(Scenery, NextFrameMovesBySpeedTimesFrameTimeAndWrapsPastTheLastFrame) {
    FlagAnimatedMesh* f = Flag(10);
    // The flag has its first frame before the speed and the frame time are set by hand, so the
    // steps below start from known values.
    Frame();
    f->currentSpeed = 30;
    f->delta = 0.05f;  // 1.5 frames a frame
    struct C {
        float from, to;
        bool loopEnd;
    };
    // 10 < p <= 11 becomes 10 - p (shown as frame 0); above 11 it restarts at 0.
    for (C c : {C{0, 1.5f, false}, C{7.0f, 8.5f, false}, C{8.4f, 9.9f, false}, C{9.0f, -0.5f, true},
                C{8.5f, 0.0f, true}, C{9.5f, -1.0f, true}, C{9.6f, 0.0f, true}, C{-0.5f, 1.0f, false}}) {
        // Each row is one step of 30 x 0.05 = 1.5. From 9.0 the sum is 10.5, which becomes 10 -
        // 10.5 = -0.5; from 9.6 it is 11.1, which restarts at 0.
        f->currentFrame = c.from;
        EXPECT_EQ(f->NextFrame(), c.loopEnd) << c.from;
        EXPECT_NEAR(f->currentFrame, c.to, 1e-4) << c.from;
        // A wrapped position can be negative, so the index is checked as well: -0.5 and -1.0 must
        // both show frame 0.
        EXPECT_LE(FlagAnimatedMesh::FrameIndex(f->currentFrame, 10), 9);
        if (c.loopEnd) {
            EXPECT_EQ(FlagAnimatedMesh::FrameIndex(f->currentFrame, 10), 0) << c.from;
        }
    }
    EXPECT_TRUE(f->enabled()) << "a looping flip-book keeps playing";
}

TEST_F(Scenery, PingPongRunsUpToTheLastFrameAndBackToTheFirst) {
    FlagAnimatedMesh* f = Flag(10);
    Frame();
    f->currentSpeed = 30;
    f->delta = 0.05f;
    f->currentFrame = 0;
    // True means the position is moving up, so the run starts at frame 0 towards the last frame.
    f->pingPongToggle = true;
    std::vector<int> shown;
    int turns = 0;
    for (int i = 0; i < 30; ++i) {
        // The result is true on a step that turns round, so adding it up counts the turns. Thirty
        // steps of 1.5 cover 45 frames, enough for several runs of about ten.
        turns += f->PingPongFrame();
        shown.push_back(FlagAnimatedMesh::FrameIndex(f->currentFrame, 10));
    }
    EXPECT_EQ(*std::max_element(shown.begin(), shown.end()), 9);
    EXPECT_EQ(*std::min_element(shown.begin(), shown.end()), 0);
    EXPECT_GE(turns, 3);
    // going up it turns at 9 and comes down frame by frame, not straight back to 0
    auto top = std::find(shown.begin(), shown.end(), 9);
    ASSERT_NE(top, shown.end());
    auto down = std::find_if(top, shown.end(), [](int frame) { return frame < 9; });
    ASSERT_NE(down, shown.end());
    EXPECT_GT(*down, 0);
}

TEST_F(Scenery, PlaysFramesInTurnWhileSeenAndStopsAndHidesAtTheEndWithoutLoop) {
    FlagAnimatedMesh* f = Flag(10);
    f->loop = false;
    // A random start would shorten the pass and change the number of frames seen.
    f->randomStartFrame = false;
    f->playSpeed = 30;
    Frames(2, 0.02);
    // The first Play is a delayed call, so after two short frames it is still pending.
    EXPECT_TRUE(f->IsInvoking("Play")) << "playing starts after the update interval";
    std::set<int> seen;
    // Up to 40 x 0.02 = 0.8 seconds, more than twice the third of a second a pass needs. The loop
    // ends early once the flag has disabled itself.
    for (int i = 0; i < 40 && f->enabled(); ++i) {
        Frame(0.02);
        seen.insert(Shown(f));
    }
    EXPECT_FALSE(f->enabled()) << "a pass of 10 frames at 30 per second is over in about a third of a second";
    EXPECT_FALSE(f->gameObject()->GetComponent<MeshRenderer>()->enabled()) << "hidden after its pass";
    // At 30 per second a step of 0.02 s moves 0.6 of a frame, so the pass should skip none. Asking
    // for 8 leaves some room at both ends.
    EXPECT_GE(seen.size(), 8u) << "it showed the frames one after another";
}

TEST_F(Scenery, FramesDoNotAdvanceOffScreen) {
    FlagAnimatedMesh* f = Flag(10, /*withCamera=*/false);
    f->randomStartFrame = false;
    f->playSpeed = 30;
    // Half a second at 30 per second would be 15 frames if the flag were playing.
    Seconds(0.5, 0.02);
    EXPECT_FLOAT_EQ(f->currentFrame, 0.0f);
    GameObject* cam = Make("Camera");
    cam->transform()->SetPosition({0, 0.5f, -5});
    cam->AddComponent<Camera>();
    Seconds(0.1, 0.02);
    // The bound is low because part of the 0.1 seconds may pass before the next update.
    EXPECT_GT(f->currentFrame, 0.5f) << "once a camera sees it, it plays";
}

TEST_F(Scenery, FlagsStartingTogetherAreStaggered) {
    std::vector<FlagAnimatedMesh*> flags;
    // The first flag brings the camera and the other two share it.
    for (int i = 0; i < 3; ++i) flags.push_back(Flag(4, i == 0));
    Frame(0.0001);
    // Each start adds 0.0005 to the counter, so three flags leave it at 0.0015.
    EXPECT_NEAR(FlagAnimatedMesh::updateSeed, 0.0015f, 1e-6);
    // Started at 0.0001 s, they play at 0.0506, 0.0511 and 0.0516 s: a frame ending at
    // 0.0513 s starts only the first two.
    Frame(0.0513 - 0.0001);
    // A call that has run is no longer pending. The first two were due before 0.0513 s, and the
    // third is still waiting for 0.0516 s.
    EXPECT_FALSE(flags[0]->IsInvoking("Play"));
    EXPECT_FALSE(flags[1]->IsInvoking("Play"));
    EXPECT_TRUE(flags[2]->IsInvoking("Play"));
}

// Adds a sun, a cloud layer and the control that drives both, so the phases can be tested on top
// of the scenery fixture.
class DayNight : public Scenery {
public:
    Light* sun = nullptr;
    GameObject* cloud = nullptr;
    std::unique_ptr<Material> cloudMat = std::make_unique<Material>(Shader::Find("Cloud"));
    DayAndNightControl* Cycle(float seconds, float start) {
        GameObject* s = Make("Sun");
        sun = s->AddComponent<Light>();
        cloud = Make("Clouds");
        cloud->AddComponent<MeshFilter>();
        cloud->AddComponent<MeshRenderer>()->SetSharedMaterial(cloudMat.get());
        // A colour that none of the phases uses, so that a write to the shared material would show
        // at the end of the phase test.
        cloudMat->SetColor("_CloudColor", Color(0.1f, 0.2f, 0.3f, 0.4f));
        auto* d = Make("DayAndNight")->AddComponent<DayAndNightControl>();
        d->directionalLight = sun;
        d->Cloud = cloud;
        d->SecondsInAFullDay = seconds;
        d->currentTime = start;
        return d;
    }
    // Reads the renderer's own material, which is where the control puts the phase colour, and not
    // the shared one held by the fixture.
    Color CloudColor() const {
        return cloud->GetComponent<MeshRenderer>()->material()->GetColor("_CloudColor");
    }
};

TEST(DayPhases, BandsAreOpenAtBothEnds) {
    using P = DayAndNightControl::Phase;
    struct C {
        float t;
        P p;
    };
    // The limits themselves belong to no phase: 0.2 gives None while 0.2001 is already Morning.
    // The same holds at 0, 0.25, 0.75, 0.8, 0.95 and 1.
    for (C c : {C{0.0f, P::None}, C{0.1f, P::Night}, C{0.2f, P::None}, C{0.2001f, P::Morning},
                C{0.2499f, P::Morning}, C{0.25f, P::None}, C{0.5f, P::Noon}, C{0.75f, P::None},
                C{0.77f, P::Afternoon}, C{0.8f, P::None}, C{0.9f, P::Evening}, C{0.95f, P::None},
                C{0.97f, P::LateNight}, C{1.0f, P::None}})
        EXPECT_EQ(DayAndNightControl::PhaseOf(c.t), c.p) << c.t;
    struct I {
        P p;
        float intensity;
    };
    for (I c : {I{P::Night, 0.5f}, I{P::Morning, 0.9f}, I{P::Noon, 1.3f}, I{P::Afternoon, 1.0f},
                I{P::Evening, 0.8f}, I{P::LateNight, 0.5f}})
        EXPECT_FLOAT_EQ(DayAndNightControl::SunIntensity(c.p), c.intensity);
}

TEST_F(DayNight, PhaseSetsAmbientIntensityAndOwnCloudColour) {
    DayAndNightControl* d = Cycle(60, 0.5f);
    // Noon and night get colours of their own here; the other phases are compared with the values
    // the control already has.
    d->noon = {0.1f, 0.2f, 0.3f, 1};
    d->night = {0.01f, 0.02f, 0.03f, 1};
    struct C {
        float t;
        float intensity;
        Color ambient;
        Color cloud;
    };
    const Color grey132(132 / 255.0f, 132 / 255.0f, 132 / 255.0f, 50 / 255.0f);
    const Color grey173(173 / 255.0f, 173 / 255.0f, 173 / 255.0f, 50 / 255.0f);
    // The order of the last two rows matters. Late night turns the clouds black, and the row at
    // 0.1 then expects to find them still black.
    for (C c : {C{0.5f, 1.3f, d->noon, Color::white()}, C{0.22f, 0.9f, d->morning, grey132},
                C{0.77f, 1.0f, d->afternoon, grey173}, C{0.9f, 0.8f, d->evening, grey132},
                C{0.97f, 0.5f, d->night, Color::black()}, C{0.1f, 0.5f, d->night, Color::black()}}) {
        d->currentTime = c.t;
        // In a 60-second cycle this frame moves the time by less than 0.000002, so the phase stays
        // the one that was set.
        Frame(0.0001);
        EXPECT_FLOAT_EQ(sun->intensity, c.intensity) << c.t;
        EXPECT_FLOAT_EQ(RenderSettings::ambientSkyColor.g, c.ambient.g) << c.t;
        Color got = CloudColor();
        EXPECT_NEAR(got.r, c.cloud.r, 1e-5) << c.t;
        EXPECT_NEAR(got.a, c.cloud.a, 1e-5) << c.t;  // after late night, early night leaves it black
    }
    EXPECT_NEAR(cloudMat->GetColor("_CloudColor").r, 0.1f, 1e-6) << "the shared cloud material is left alone";
}

TEST_F(DayNight, OnABoundaryNothingChangesThatFrame) {
    DayAndNightControl* d = Cycle(60, 0.25f);
    // Unusual values for the light and the sky, so that any write during the boundary frame would
    // show.
    sun->intensity = 0.123f;
    RenderSettings::ambientSkyColor = {0.7f, 0.7f, 0.7f, 1};
    Frame(0.0001);
    EXPECT_FLOAT_EQ(sun->intensity, 0.123f);
    EXPECT_FLOAT_EQ(RenderSettings::ambientSkyColor.r, 0.7f);
    // The frame before moved the time slightly past 0.25, and this one starts from there, so it is
    // the first to count as noon.
    Frame(0.01);
    EXPECT_FLOAT_EQ(sun->intensity, 1.3f) << "just past 0.25 it is noon";
    (void)d;
}

TEST_F(DayNight, SunTurnsOncePerCycle) {
    DayAndNightControl* d = Cycle(60, 0);
    // pitch t x 360 - 90: pointing up at midnight, down the horizon at 0.25 and 0.75, down at noon
    struct C {
        float t;
        float forwardY;
    };
    // A positive pitch points down. At t = 0.125 the pitch is 45 - 90 = -45 degrees, so the sun's
    // forward points up with y = 0.7071.
    for (C c : {C{0.0f, 1}, C{0.125f, 0.7071f}, C{0.25f, 0}, C{0.5f, -1}, C{0.625f, -0.7071f}, C{0.75f, 0},
                C{0.875f, 0.7071f}}) {
        d->currentTime = c.t;
        // A frame of zero length updates the sun without moving the time that was just set.
        Frame(0.0);
        EXPECT_NEAR(sun->transform()->Forward().y, c.forwardY, 1e-3) << c.t;
    }
    // 0.3 x 360 - 90 = 18. At this tilt forward has a horizontal part, so the heading can be read
    // from x and z.
    d->currentTime = 0.3f;  // pitched 18 degrees down, heading 170
    Frame(0.0);
    const Vector3 f = sun->transform()->Forward();
    EXPECT_NEAR(std::atan2(f.x, f.z) * 57.29578f, 170, 0.05f);
}

TEST_F(DayNight, SixtySecondCycleFromMorningHasNoonFrom3To33sAndWrapsAt48s) {
    DayAndNightControl* d = Cycle(60, 0.2f);
    const double dt = 0.05;
    double t = 0, firstNoon = -1, lastNoon = -1, wrap = -1;
    // 1100 x 0.05 = 55 seconds. That is past the wrap at 48 but before the next noon at 63, which
    // would otherwise overwrite the last noon time.
    for (int i = 0; i < 1100; ++i) {
        const float before = d->currentTime;
        Frame(dt);
        t += dt;
        // the frame's colours follow the time it started with
        if (sun->intensity == 1.3f) {
            // The intensity belongs to the start of the frame, so the time noted is the one before
            // this step was added.
            if (firstNoon < 0) firstNoon = t - dt;
            lastNoon = t - dt;
        }
        // The time of day falls only when it wraps, so the first drop marks the end of the cycle.
        if (wrap < 0 && d->currentTime < before) wrap = t;
    }
    // From a start at 0.2, noon begins after (0.25 - 0.2) x 60 = 3 s and ends after (0.75 - 0.2) x
    // 60 = 33 s; the cycle ends after (1 - 0.2) x 60 = 48 s. Each may be off by one frame.
    EXPECT_NEAR(firstNoon, 3.0, dt + 1e-6);
    EXPECT_NEAR(lastNoon, 33.0, dt + 1e-6);
    EXPECT_NEAR(wrap, 48.0, dt + 1e-6);
}

TEST_F(Scenery, CloudLayerFollowsThePlayerWithoutTurningAndStaysWithoutOne) {
    GameObject* clouds = Make("Clouds");
    clouds->transform()->SetPosition({1, 300, 2});
    auto* cs = clouds->AddComponent<CloudScript>();
    Frames(3);
    EXPECT_EQ(clouds->transform()->Position(), Vector3(1, 300, 2)) << "no player: left where it is";
    (void)cs;
    GameObject* clouds2 = Make("Clouds2");
    GameObject* player = Make("Bus");
    player->SetTag("Player");
    // The player is turned by 90 degrees so that a cloud layer copying its rotation as well as its
    // position would be noticed.
    player->transform()->SetPositionAndRotation({50, 3, -20}, Quat::Euler(0, 90, 0));
    clouds2->AddComponent<CloudScript>();
    Frames(2);
    player->transform()->SetPosition({60, 4, -25});
    Frame();
    // All three coordinates follow, the height included: the layer is at 4, like the player.
    EXPECT_EQ(clouds2->transform()->Position(), Vector3(60, 4, -25));
    EXPECT_NEAR(Quat::EulerAngles(clouds2->transform()->Rotation()).y, 0, 1e-3);
}

TEST_F(Scenery, RotateGameObjectTurnsAboutItsOwnOrTheWorldAxes) {
    // Rolled 90 degrees, the object's own y lies across the world's x. A second of 90 degrees a
    // second about y: about its own y its forward tips up or down; about the world's y it turns
    // from +z to +x.
    struct C {
        bool local;
        float fwdX, absFwdY;
    };
    for (C c : {C{true, 0, 1}, C{false, 1, 0}}) {
        GameObject* g = Make("Spinner");
        g->transform()->SetLocalEulerAngles({0, 0, 90});
        auto* r = g->AddComponent<RotateGameObject>();
        r->local = c.local;
        r->rot_speed_y = 90;
        // The frame length equals the fixed step, so both kinds of update run at the same pace.
        // One second at 90 degrees a second is a quarter turn.
        Seconds(1.0, Time::fixedDeltaTime);
        const Vector3 fwd = g->transform()->Forward();
        EXPECT_NEAR(fwd.x, c.fwdX, 0.03f) << (c.local ? "local" : "world");
        // The size alone is compared, since forward may tip up or down about the object's own
        // axis.
        EXPECT_NEAR(std::abs(fwd.y), c.absFwdY, 0.03f) << (c.local ? "local" : "world");
        g->SetActive(false);
    }
}

TEST_F(Scenery, ArrowTurnsHalfRoundWhenItStarts) {
    GameObject* g = Make("Arrow");
    g->transform()->SetLocalEulerAngles({0, 30, 0});
    g->AddComponent<Arrow>();
    Frames(3);
    // The half turn is added to the heading the arrow already has: 30 + 180 = 210.
    EXPECT_NEAR(g->transform()->LocalEulerAngles().y, 210, 1e-3);
}

TEST_F(Scenery, RandomImageShowsOneOfItsPicturesAndEachCanComeUp) {
    std::vector<std::unique_ptr<Texture2D>> pics;
    for (int i = 0; i < 3; ++i) pics.push_back(std::make_unique<Texture2D>(2, 2));
    std::set<Texture2D*> chosen;
    // If the three pictures are equally likely, the chance of one staying away for 40 rounds is
    // (2/3)^40, less than one in a million. The seed set in SetUp also makes the picks repeat from
    // run to run.
    for (int n = 0; n < 40; ++n) {
        GameObject* g = Make("Banner");
        g->AddComponent<RectTransform>();
        auto* img = g->AddComponent<Image>();
        auto* r = g->AddComponent<RandomImage>();
        for (auto& p : pics) r->sprites.push_back(p.get());
        Frame();
        // Stops the test if no picture was set, before the choice is compared with the list.
        ASSERT_NE(img->sprite.get(), nullptr);
        EXPECT_TRUE(img->sprite.get() == pics[0].get() || img->sprite.get() == pics[1].get() ||
                    img->sprite.get() == pics[2].get());
        chosen.insert(img->sprite.get());
        g->SetActive(false);
    }
    EXPECT_EQ(chosen.size(), 3u);
}

}  // namespace
}  // namespace ew
