// The auxiliary cameras: look-left/right step counts and presses that add up, the map
// camera's pose over the player, and the mirror's flipped projection and winding.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "camera/cam_invert.h"
#include "camera/camera_minimap.h"
#include "camera/camera_rotate.h"
#include "camera/camera_texture.h"
#include "camera/register_camera.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/register_render.h"
#include "platform/render/render_world.h"
#include "support/test_world.h"

namespace ew {
namespace {

// Each test gets a fresh world with the render and camera types registered first, since the tests
// build their objects from those types.
class AuxCameras : public test::TestWorld {
public:
    void SetUp() override {
        RegisterRenderTypes();
        RegisterCameraTypes();
    }
    // Local yaw reads as 0 to 360 degrees, which is why a turn of 50 to the left is expected as
    // 310.
    float Yaw(GameObject* g) const { return g->transform()->LocalEulerAngles().y; }
};

TEST_F(AuxCameras, LookLeftAndRightStepFiveDegreesAFrame) {
    using Op = void (CameraRotate::*)();
    // One move in a case: start `op` if there is one, let `frames` pass, then check the yaw. A
    // null `op` just lets the routines already running go on.
    struct Step {
        Op op;
        int frames;
        float yawAfter;
    };
    struct C {
        const char* name;
        std::vector<Step> steps;
    };
    // A full turn is ten steps of 5 degrees. The first step comes within the call itself, so 0
    // frames gives 5, 3 more give 20, and 20 more stop at 50 rather than running on to 120.
    // Returning from straight ahead must not swing past 0 to the other side.
    const C cases[] = {
        {"right then back", {{&CameraRotate::KeKanan, 10, 50}, {&CameraRotate::NoKanan, 10, 0}}},
        {"left then back", {{&CameraRotate::KeKiri, 10, 310}, {&CameraRotate::NoKiri, 10, 0}}},
        // a routine turns once as it starts, then once each frame
        {"half way", {{&CameraRotate::KeKanan, 0, 5}, {nullptr, 3, 20}, {nullptr, 20, 50}}},
        {"back from straight ahead", {{&CameraRotate::NoKiri, 5, 0}, {&CameraRotate::NoKanan, 5, 0}}},
        {"back while still turning", {{&CameraRotate::KeKanan, 3, 20}, {&CameraRotate::NoKanan, 12, 0}}},
    };
    for (const C& c : cases) {
        GameObject* g = Make(c.name);
        auto* r = g->AddComponent<CameraRotate>();
        // A frame passes before the first press, so the component is already running when its
        // routine starts.
        Frame();
        for (const Step& s : c.steps) {
            if (s.op) (r->*s.op)();
            Frames(s.frames);
            EXPECT_NEAR(Yaw(g), s.yawAfter, 1e-3) << c.name;
        }
        // The object is switched off so that its routines take no part in the frames of later
        // cases.
        g->SetActive(false);
    }
}

TEST_F(AuxCameras, ADoublePressTurnsTwiceAsFarAndOneReturnComesBackAtMostFiftyDegrees) {
    GameObject* g = Make("Look");
    auto* r = g->AddComponent<CameraRotate>();
    Frame();
    r->KeKanan();
    r->KeKanan();
    // Each press steps 5 degrees at once and 5 more each frame, and neither replaces the other: 10
    // straight after the calls, 20 one frame later, and 100 once both have made their ten steps.
    EXPECT_NEAR(Yaw(g), 10, 1e-3) << "two routines side by side";
    Frames(1);
    EXPECT_NEAR(Yaw(g), 20, 1e-3);
    Frames(12);
    EXPECT_NEAR(Yaw(g), 100, 1e-3);
    // One return undoes ten steps however far the view has turned, so 100 comes back to 50 and a
    // second return is needed to reach 0.
    r->NoKanan();
    Frames(15);
    EXPECT_NEAR(Yaw(g), 50, 1e-3);
    r->NoKanan();
    Frames(15);
    EXPECT_NEAR(Yaw(g), 0, 1e-3);
}

TEST_F(AuxCameras, MapCameraStandsAboveThePlayerLookingDownItsHeading) {
    GameObject* map = Make("Map Camera");
    map->transform()->SetPosition({7, 7, 7});
    map->AddComponent<CameraMinimap>();
    Frames(2);
    EXPECT_EQ(map->transform()->Position(), Vector3(7, 7, 7)) << "no player yet: it stays";
    // The player appears only after the map camera has run for two frames, so the camera has to go
    // on looking for it and not just once at its start.
    GameObject* bus = Make("Bus");
    bus->SetTag("Player");
    struct C {
        Vector3 pos;
        float yaw;
    };
    // The offset is fixed in world axes and does not turn with the bus: at (100, 2, 50) the camera
    // stands at (105, 32, 50), and a yaw of 90 or 225 still gives the same (5, 30, 0) offset.
    for (C c : {C{{100, 2, 50}, 0}, C{{-30, 10, 4}, 90}, C{{0, 0, 0}, 225}}) {
        bus->transform()->SetPositionAndRotation(c.pos, Quat::Euler(0, c.yaw, 0));
        Frame();
        EXPECT_NEAR(Vec3::Distance(map->transform()->Position(), c.pos + Vector3(5, 30, 0)), 0, 1e-3)
            << c.yaw;
        const Vector3 f = map->transform()->Forward();
        EXPECT_NEAR(f.y, -std::sin(55 * 0.01745329f), 1e-4) << "55 degrees down";
        // Both sides go through atan2 so they wrap alike: a yaw of 225 becomes about -135 degrees
        // on each side.
        EXPECT_NEAR(std::atan2(f.x, f.z),
                    std::atan2(std::sin(c.yaw * 0.01745329f), std::cos(c.yaw * 0.01745329f)), 1e-3)
            << "along the heading " << c.yaw;
        EXPECT_NEAR(map->transform()->EulerAngles().z, 0, 1e-3);
    }
}

// Records the culling winding its object's camera draws with.
class WindingProbe : public Behaviour {
public:
    // One entry is added per draw, so the test can check every frame that was drawn and not just
    // the last.
    std::vector<bool> during, after;
    void OnPreRender() { during.push_back(GL::invertCulling); }
    void OnPostRender() { after.push_back(GL::invertCulling); }
    static void Reflect(TypeBuilder<WindingProbe>& t) {
        // The two hooks are not overrides. Listing them here under their names is what lets them
        // be called by name.
        t.Method("OnPreRender", &WindingProbe::OnPreRender)
            .Method("OnPostRender", &WindingProbe::OnPostRender);
    }
};

TEST_F(AuxCameras, MirrorFlipsLeftAndRightAndInvertsTheWindingOnlyWhileItDraws) {
    TypeRegistry::Register<WindingProbe>("WindingProbe");
    RenderWorld render(*world);
    GameObject* m = Make("Mirror");
    auto* cam = m->AddComponent<Camera>();
    cam->SetAspect(1);
    m->AddComponent<CamInvert>();
    auto* probe = m->AddComponent<WindingProbe>();  // after CamInvert: sees what it set
    GameObject* plain = Make("Plain");
    auto* plainCam = plain->AddComponent<Camera>();
    plainCam->SetAspect(1);
    // The higher depth puts this camera after the mirror, so its probe would catch an inverted
    // winding that the mirror left behind.
    plainCam->depth = 5;
    auto* plainProbe = plain->AddComponent<WindingProbe>();
    Frames(3);
    const Vector3 right(2, 0, 10);  // ahead and to the right
    EXPECT_GT(plainCam->WorldToViewportPoint(right).x, 0.5f);
    EXPECT_LT(cam->WorldToViewportPoint(right).x, 0.5f) << "the mirror shows it on the left";
    EXPECT_NEAR(cam->WorldToViewportPoint(right).x, 1 - plainCam->WorldToViewportPoint(right).x, 1e-5);
    // Rebuilt from the camera's own settings each frame, not flipped again and again.
    cam->fieldOfView = 30;
    // Both cameras must change together to stay comparable. At 30 degrees and aspect 1 the point
    // lands near 0.873 in the plain view and so near 0.127 in the mirror.
    plainCam->fieldOfView = 30;
    Frames(2);
    EXPECT_NEAR(cam->WorldToViewportPoint(right).x, 1 - plainCam->WorldToViewportPoint(right).x, 1e-5);
    // With no recorded draws the loop below would pass without checking anything.
    ASSERT_FALSE(probe->during.empty());
    for (bool b : probe->during) EXPECT_TRUE(b);
    for (bool b : plainProbe->during) EXPECT_FALSE(b) << "the next camera draws with normal culling";
    EXPECT_FALSE(GL::invertCulling);
    const Matrix4x4 p(1);
    // On an identity matrix only the x scale changes sign; y and depth stay as they were.
    const Matrix4x4 f = CamInvert::Mirrored(p);
    EXPECT_FLOAT_EQ(f[0][0], -1);
    EXPECT_FLOAT_EQ(f[1][1], 1);
    EXPECT_FLOAT_EQ(f[2][2], 1);
}

TEST_F(AuxCameras, AnAuxiliaryPictureIsDrawnOnlyInItsFramesAndKeptBetween) {
    struct C {
        int interval, offset;
        const char* pattern;
    };  // frames 1..6: x drawn, . kept
    // An interval of 0 acts like 1 and draws every frame. An interval of 3 draws twice in any six
    // frames in a row, whatever the offset.
    for (C c :
         {C{1, 0, "xxxxxx"}, C{2, 0, ".x.x.x"}, C{2, 1, "x.x.x."}, C{3, 2, ".x..x."}, C{0, 0, "xxxxxx"}}) {
        RenderWorld render(*world);
        GameObject* g = Make("Aux");
        auto* cam = g->AddComponent<Camera>();
        auto* t = g->AddComponent<CameraTexture>();
        t->frameInterval = c.interval;
        t->frameOffset = c.offset;
        Frame();  // starts, from frame 1 on
        ASSERT_NE(cam->targetTexture.get(), nullptr);
        std::string drawn;
        for (int i = 0; i < 6; ++i) {
            Frame();
            // Cameras of earlier cases are inactive, so a count above zero means this one drew.
            drawn += Graphics::Stats().cameras > 0 ? 'x' : '.';
        }
        // the pattern's phase depends on the frame the run starts in; the count and the spacing do not
        int count = 0;
        for (char ch : drawn) count += ch == 'x';
        int want = 0;
        for (const char* p = c.pattern; *p; ++p) want += *p == 'x';
        EXPECT_EQ(count, want) << c.interval << "/" << c.offset << ": " << drawn;
        if (c.interval > 1) {
            const size_t first = drawn.find('x');
            ASSERT_NE(first, std::string::npos);
            // The first drawing falls within the first `interval` frames, so for 3 the index is at
            // most 2 + 3 = 5 and stays inside the six recorded frames.
            EXPECT_EQ(drawn[first + static_cast<size_t>(c.interval)], 'x') << drawn;
            EXPECT_TRUE(t->DrawsIn(c.offset) && !t->DrawsIn(c.offset + 1));
        }
        g->SetActive(false);
    }
}

TEST_F(AuxCameras, ThePictureSizeFollowsTheQualityLevelAtItsNextDrawing) {
    // A copy, because the loop writes to the shared settings themselves.
    const RenderQuality saved = Graphics::Quality();
    GameObject* g = Make("Map");
    g->AddComponent<Camera>();
    auto* t = g->AddComponent<CameraTexture>();
    t->width = 256;
    t->height = 96;
    t->frameInterval = 2;
    struct C {
        float scale;
        int w, h;
    };  // sides are rounded and kept within 16..2048
    // At 0.1 the expected 64 by 24 is a quarter of 256 by 96, not a tenth, so very small scales
    // stop there. The last row goes back up to 1 to show that the size comes from `width` and
    // `height` each time, not from the previous size.
    for (C c : {C{1, 256, 96}, C{0.75f, 192, 72}, C{0.1f, 64, 24}, C{0.5f, 128, 48}, C{1, 256, 96}}) {
        Graphics::Quality().textureCameraScale = c.scale;
        Frames(2);  // one of them draws the picture
        ASSERT_NE(t->texture(), nullptr);
        EXPECT_EQ(t->texture()->width(), c.w) << c.scale;
        EXPECT_EQ(t->texture()->height(), c.h) << c.scale;
        EXPECT_EQ(g->GetComponent<Camera>()->targetTexture.get(), t->texture())
            << "the same picture, resized";
    }
    Graphics::Quality() = saved;
}

}  // namespace
}  // namespace ew
