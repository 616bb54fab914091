// The chase, driver and cinematic views with a stand-in vehicle moved by hand.
#include <cmath>

#include "camera/camera_fixture.h"
#include "platform/render/camera.h"
#include "scene/game_manager.h"
#include "vehicle/vehicle_view.h"

namespace ew::test {
namespace {

using Mode = CameraController::Mode;

// Drops y, so the rig's height above the bus does not count: a rig 10 m behind and 5 m up measures
// 10 here, not the 11.18 m of the straight line.
float HorizontalDistance(const Vector3& a, const Vector3& b) {
    return glm::length(Vector2(a.x - b.x, a.z - b.z));
}

// ---- chase view

class ChaseView : public CameraTest {
public:
    GameObject* bus = nullptr;
    CameraController* cam = nullptr;
    // The base set-up has to run first, then the bus, since the rig is made for it. The closing
    // frame gives every test a rig that has already run once.
    void SetUp() override {
        CameraTest::SetUp();
        bus = MakePlayer();
        cam = MakeRig(true, bus);
        Frame();
    }
    // Moves the bus at `speed` m/s along `heading` (degrees) for `seconds`, frame by frame.
    void Drive(float heading, float speed, float seconds, float dt = 1.0f / 60) {
        // Turns +z about the y axis, so heading 90 gives +x. The body's own rotation is left
        // alone, which lets a test move the bus one way while it faces another.
        const Vector3 dir = Quat::Euler(0, heading, 0) * Vec3::forward;
        for (float t = 0; t < seconds; t += dt) {
            // The bus moves before the frame runs, so the controller sees the new position in that
            // same frame. At 10 m/s and 60 frames a second each step is about 0.17 m.
            bus->transform()->SetPosition(bus->transform()->Position() + dir * speed * dt);
            Frame(dt);
        }
    }
    float RigHeading() const { return Yaw(cam->transform()); }
};

// Each row drives, turns the body on the spot and waits; the rig must then still lie behind the
// travel direction, not behind the body. The last row moves too slowly to teach a heading and so
// expects the starting 0.
TEST_F(ChaseView, KeepsItsTravelHeadingWhileTheVehicleStands) {
    struct Row {
        const char* what;
        float travelHeading, speed;  // degrees, m/s; 5 s of travel from a bus facing +z
        float bodyYawAtRest;         // the body is then turned on the spot
        float expectedHeading;
    } rows[] = {
        {"east, then body turned round", 90, 10, 180, 90},
        {"south, then body turned east", 180, 8, 90, 180},
        {"west at walking pace", 270, 1.5f, 0, 270},
        {"creeping below 1 m/s learns nothing", 90, 0.5f, 45, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        bus->transform()->SetPositionAndRotation({0, 0, 0}, Quat::identity);
        cam->transform()->SetPositionAndRotation({0, 5, -10}, Quat::identity);
        // Needed between rows, because the controller keeps its smoothed heading from frame to
        // frame. The fourth row expects 0 and would fail if the third row's 270 were still held.
        cam->ResetCamera();
        Drive(r.travelHeading, r.speed, 5);
        bus->transform()->SetRotation(Quat::Euler(0, r.bodyYawAtRest, 0));
        Frames(240);  // 4 s at rest
        // DeltaAngle wraps, so a rig at 359.6 degrees counts as 0.4 from an expected 0, where
        // plain subtraction would give 359.6.
        EXPECT_NEAR(Mathf::DeltaAngle(RigHeading(), r.expectedHeading), 0, 1.0f);
        // Behind the travel direction at the chase distance, eyes `height` above the bus.
        const Vector3 p = cam->transform()->Position(), b = bus->transform()->Position();
        EXPECT_NEAR(HorizontalDistance(p, b), 10, 0.01f);
        EXPECT_NEAR(p.y, b.y + 5, 1e-3f);
    }
}

// The counterpart of the test above: the bus never travels, so body yaw is the only thing that can
// bring the rig round to 135.
TEST_F(ChaseView, WithoutTravelFollowingTheBodyTurnsWithIt) {
    cam->Follow.followVelocity = false;
    bus->transform()->SetRotation(Quat::Euler(0, 135, 0));
    Frames(240);
    EXPECT_NEAR(Mathf::DeltaAngle(RigHeading(), 135), 0, 1.0f);
}

TEST_F(ChaseView, HeightFollowsAtOnceAndTheRigLooksAboveTheBus) {
    // A sudden 12 m rise. One frame later the rig must be at 12 + 5 = 17, with no easing left
    // over.
    bus->transform()->SetPosition({0, 12, 0});
    Frame();
    const Transform* rig = cam->transform();
    EXPECT_NEAR(rig->Position().y, 17, 1e-3f) << "heightDamping 2 is clamped to a full follow";
    // The aim point is 5 × 0.5 = 2.5 m above the bus.
    const Vector3 aim = Vector3(0, 14.5f, 0) - rig->Position();
    // The aim vector starts from the rig's measured position, so only the direction of view is
    // tested here. From 10 m behind, a drop of 17 - 14.5 = 2.5 m is a view about 14 degrees
    // downward.
    EXPECT_NEAR(Vec3::Angle(rig->Forward(), aim), 0, 0.1f);
}

TEST_F(ChaseView, APausedFrameLeavesTheViewFinite) {
    Time::timeScale = 0;
    bus->transform()->SetPosition({30, 0, 30});  // moved while paused: no time to divide by
    Frames(3);
    // Time scale is static state, so it has to go back to 1. The frames after it matter too: a NaN
    // taken in during the pause would still sit in the smoothed angle once time runs again.
    Time::timeScale = 1;
    Frames(3);
    const Vector3 p = cam->transform()->Position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_TRUE(std::isfinite(cam->Follow.m_smoothTargetAngle));
}

// ---- what each vehicle's view record changes

TEST_F(CameraTest, TheViewRecordTunesTheViewsAndItsAbsenceKeepsTheDefaults) {
    // The record's distance feeds both the chase and the orbit view, its height the chase view.
    // The third row keeps the default distance of 10, so there only the height shows that the
    // record was read.
    struct Row {
        bool hasRecord;
        float viewDistance, viewHeight;
        float chaseDistance, chaseHeight, orbitDistance;
    } rows[] = {
        {false, 0, 0, 10, 5, 10},
        {true, 14, 4, 14, 4, 14},
        {true, 10, 3.5f, 10, 3.5f, 10},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hasRecord ? r.viewDistance : -1);
        GameObject* bus = MakePlayer();
        if (r.hasRecord) {
            auto* v = bus->AddComponent<VehicleView>();
            v->viewDistance = r.viewDistance;
            v->viewHeight = r.viewHeight;
        }
        CameraController* cam = MakeRig(true, bus);
        Frame();
        EXPECT_EQ(cam->Follow.distance, r.chaseDistance);
        EXPECT_EQ(cam->Follow.height, r.chaseHeight);
        EXPECT_EQ(cam->Orbit.distance, r.orbitDistance);
        // The rig and bus go at once, so the next row starts without a second player or camera in
        // the world.
        Object::DestroyImmediate(cam->gameObject());
        Object::DestroyImmediate(bus);
    }
}

// ---- driver view

TEST_F(CameraTest, DriverViewSitsOnTheDriverViewpointWithAWideLens) {
    struct Row {
        bool hasViewpoint;
        Vector3 expected;
    } rows[] = {
        {true, {0.8f, 2.6f, 5.1f}},  // the cab viewpoint of the record
        {false, {0, 0, 0}},          // no record: the vehicle's own pose
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hasViewpoint);
        GameObject* bus = MakePlayer({0, 0, 0}, 30);
        if (r.hasViewpoint) {
            GameObject* eye = Make("CameraSopir", bus);
            eye->transform()->SetLocalPositionAndRotation({0.8f, 2.6f, 5.1f}, Quat::Euler(5, 0, 0));
            bus->AddComponent<VehicleView>()->driverView = eye->transform();
        }
        CameraController* cam = MakeRig(true, bus);
        cam->CameraSopir();
        Frame();
        // The bus jumps after the view has already settled, and a single frame must bring the
        // camera along. Any smoothing in this view would leave it short of the 1 mm tolerance.
        bus->transform()->SetPositionAndRotation({100, 3, 50}, Quat::Euler(0, 75, 0));
        Frame();
        // Carries the viewpoint through the bus pose: (0.8, 2.6, 5.1) at yaw 75 from (100, 3, 50)
        // comes to about (105.13, 5.6, 50.55). Without a record the zero offset gives the bus
        // position itself.
        const Vector3 want = bus->transform()->TransformPoint(r.expected);
        EXPECT_NEAR(Vec3::Distance(cam->transform()->Position(), want), 0, 1e-3f);
        // Parent rotation times local rotation, in that order: the 5 degree pitch is about the
        // bus's own side axis, not the world's.
        const Quaternion wantRot = r.hasViewpoint ? bus->transform()->Rotation() * Quat::Euler(5, 0, 0)
                                                  : bus->transform()->Rotation();
        EXPECT_NEAR(Quat::Angle(cam->transform()->Rotation(), wantRot), 0, 0.05f);
        EXPECT_EQ(cam->GetComponentInChildren<Camera>()->fieldOfView, 85);
        Object::DestroyImmediate(cam->gameObject());
        Object::DestroyImmediate(bus);
    }
}

// The view record exists but its mirrors are unset, so a mirror view has nothing to show. Going
// through the modes must log no error, and the eighth switch must land on Follow.
TEST_F(CameraTest, AVehicleWithoutMirrorsSwitchesThroughEveryViewQuietly) {
    GameObject* bus = MakePlayer();
    bus->AddComponent<VehicleView>();  // no mirror set
    CameraController* cam = MakeRig(true, bus);
    for (int i = 0; i < 8; ++i) {
        cam->NextCameraMode();
        Frame();
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(cam->activeMode(), Mode::Follow);
}

// ---- cinematic view

class CinematicView : public CameraTest {
public:
    GameObject* bus = nullptr;
    CameraController* cam = nullptr;
    Camera* lens = nullptr;
    GameObject* points = nullptr;
    GameManager* gm = nullptr;

    void SetUp() override {
        CameraTest::SetUp();
        // The game-scene controller stays inactive: only its cinematic group is read.
        GameObject* gc = Make("GameManager");
        gc->SetActive(false);
        gm = gc->AddComponent<GameManager>();
        points = Make("Cinematic");
        gm->CinematicParent = points->transform();
        bus = MakePlayer();
        cam = MakeRig(true, bus);
        cam->Cinematic.gameManager = gm;
        lens = cam->GetComponentInChildren<Camera>();
    }
    // The position is set in world space after parenting, so a point under a moved group still
    // ends up exactly at `at`.
    Transform* Point(const Vector3& at, GameObject* parent = nullptr) {
        GameObject* p = Make("Point", parent ? parent : points);
        p->transform()->SetPosition(at);
        return p->transform();
    }
    // Sets the mode directly instead of stepping through the others. The frame that follows is the
    // one in which the view starts and collects its points.
    void Start() {
        cam->mode = Mode::Cinematic;
        Frame();
    }
};

// From a bus at the origin the nested point is about 31.9 m away, the first 200 m and the group
// 500 m. The hidden one is nearest at under 6 m, yet must be neither listed nor chosen.
TEST_F(CinematicView, TheRigTakesTheNearestActivePointAtAnyDepth) {
    Point({200, 5, 0});
    GameObject* group = Make("Group", points);
    group->transform()->SetPosition({500, 0, 0});  // a point itself, far away
    Transform* nested = Point({-30, 4, 10}, group);
    Transform* hidden = Point({3, 4, 3});
    hidden->gameObject()->SetActive(false);
    Start();
    EXPECT_EQ(cam->Cinematic.cameraPositions.size(), 3u) << "two points and their group; not the parent";
    EXPECT_EQ(cam->transform()->Position(), nested->Position());
    EXPECT_NEAR(Vec3::Angle(cam->transform()->Forward(), bus->transform()->Position() - nested->Position()),
                0, 0.1f);
}

// Both points are 50 m from the bus. The first wins only while a later point must be strictly
// nearer to replace it.
TEST_F(CinematicView, TiesGoToTheFirstPointInListOrder) {
    Transform* first = Point({50, 0, 0});
    Point({-50, 0, 0});
    Start();
    EXPECT_EQ(cam->transform()->Position(), first->Position());
}

TEST_F(CinematicView, ThePointListIsTakenWhenTheViewStarts) {
    Transform* a = Point({0, 0, 100});
    Start();
    Point({0, 0, 10});  // added later: unseen until the view starts again
    Frame();
    EXPECT_EQ(cam->transform()->Position(), a->Position());
    // Leaving for another view and running a frame there is what makes the next cinematic frame a
    // fresh start, which then finds the point at 10 m.
    cam->CameraFollow();
    Frame();
    cam->mode = Mode::Cinematic;
    Frame();
    EXPECT_EQ(cam->transform()->Position(), Vector3(0, 0, 10));
}

// Beyond 70 m the expected values fit 60 - 1400 / distance: 140 m gives 50 and 280 m gives 55. At
// 70 m the same sum gives 40, which also holds for nearer points.
TEST_F(CinematicView, FieldOfViewNarrowsUpTo70MetresAndWidensBeyond) {
    struct Row {
        float distance, wantedFov;
    } rows[] = {{10, 40}, {70, 40}, {140, 50}, {280, 55}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.distance);
        // Loops over a copy of the child list, because destroying a child changes the list being
        // walked.
        for (Transform* t : std::vector<Transform*>(points->transform()->Children()))
            Object::DestroyImmediate(t->gameObject());
        Point({r.distance, 0, 0});
        lens->fieldOfView = 60;
        // A spell in the chase view makes the cinematic view start again and take up the row's new
        // point in place of the destroyed one.
        cam->CameraFollow();
        Frame();
        Start();
        const float afterOne = lens->fieldOfView;
        // Eases at the unscaled frame time: a sixtieth of the gap in a 1/60 s frame.
        EXPECT_NEAR(afterOne, 60 + (r.wantedFov - 60) / 60.0f, 0.02f);
        // Each frame leaves 59/60 of the gap, so after 900 frames a gap of 20 degrees is far below
        // the 0.01 tolerance.
        Frames(900);
        EXPECT_NEAR(lens->fieldOfView, r.wantedFov, 0.01f);
    }
}

TEST_F(CinematicView, PointsOfAnUnloadedChunkLeaveTheRigWhereItIs) {
    Transform* a = Point({20, 0, 0});
    Start();
    // Copied out first, since the point is destroyed together with its parent on the next line.
    const Vector3 at = a->Position();
    Object::DestroyImmediate(points);
    // The bus moves as well, so a rig that still worked from its old list would have a reason to
    // choose again. It must stay put without logging an error.
    bus->transform()->SetPosition({5, 0, 5});
    Frames(3);
    EXPECT_EQ(cam->transform()->Position(), at);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// The manager is there but has no group, so the point list has nothing to come from. The rig must
// keep the pose it had before the view started.
TEST_F(CinematicView, NoCinematicGroupMeansNoMove) {
    gm->CinematicParent = nullptr;
    cam->transform()->SetPosition({1, 2, 3});
    Start();
    EXPECT_EQ(cam->transform()->Position(), Vector3(1, 2, 3));
}

}  // namespace
}  // namespace ew::test
