// Doors, engine cover and luggage door: the turn per request on each part's own axes, the
// normalised interpolation at 2 × frame time, reversing mid-swing, and double presses.
#include "vehicle/vehicle_doors.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/game_object.h"
#include "support/test_world.h"

namespace ew::test {
namespace {

// Presses the door requests on a bus with six hinged parts and measures how far each part has
// turned. A request flips a flag at once, where true means closed, and the following frames swing
// the parts towards the pose that flag selects. Four requests move all six parts, since the left
// door's request also drives the two double leaves. Angles are measured against closed poses set
// before the component wakes, so those poses must match the ones the tests repeat.
class Doors : public TestWorld {
public:
    VehicleDoors* doors = nullptr;
    Transform *kiri, *double1, *double2, *kanan, *atas, *bawah;
    GameObject* bus = nullptr;

    void SetUp() override {
        bus = Make("Bus");
        // The bus stays inactive until the parts are posed and the fields filled, so the component
        // wakes with everything in place.
        bus->SetActive(false);
        auto part = [&](const char* name, Vector3 closedEuler) {
            Transform* t = Make(name, bus)->transform();
            t->SetLocalRotation(Quat::Euler(closedEuler));
            return t;
        };
        // Closed poses that are not the identity, so turning about the part's own axes shows.
        kiri = part("Pintu_Kiri", {0, 10, 0});
        double1 = part("Double1", {5, 0, 0});
        double2 = part("Double2", {0, -20, 0});
        kanan = part("Pintu_Kanan", {0, 0, 15});
        atas = part("Pintu_Mesin", {0, 90, 0});
        bawah = part("Pintu_Bagasi", {0, 0, -30});
        doors = bus->AddComponent<VehicleDoors>();
        doors->PintuKiri = kiri;
        doors->PintuDouble1 = double1;
        doors->PintuDouble2 = double2;
        doors->PintuKanan = kanan;
        doors->PintuAtas = atas;
        doors->PintuBawah = bawah;
        bus->SetActive(true);
        Frame();
    }
    // Degrees between a part's pose and its closed pose turned by `deg` about `axis`.
    static float Off(Transform* t, const Quaternion& closed, float deg, Vector3 axis) {
        // The turn is multiplied on the right, so it acts about the part's own, already rotated
        // axes. The other order would turn it about the parent's axes.
        return Quat::Angle(t->LocalRotation(), closed * Quat::AngleAxis(deg, axis));
    }
};

// How far one normalised-interpolation step of factor t moves through a turn of theta degrees.
double NlerpStep(double thetaDeg, double t) {
    // Blending no turn with the full turn gives a scalar part of (1 - t) + t cos h and a vector
    // part of t sin h. Normalising scales both alike, so atan2 can skip it. For 75 degrees and t =
    // 1/30 this gives about 2.34 degrees, a little less than the 2.5 of an even split.
    double h = thetaDeg * M_PI / 360;  // half angle, as quaternions carry it
    return 2 * std::atan2(t * std::sin(h), (1 - t) + t * std::cos(h)) * 180 / M_PI;
}

TEST_F(Doors, EachPartOpensAndClosesByItsTurnAboutItsOwnAxis) {
    struct Case {
        const char* what;
        Transform* part;
        Quaternion closed;
        float openDeg;
        Vector3 axis;
    };
    const Case cases[] = {
        {"PintuKiri +75 about up", kiri, Quat::Euler(0, 10, 0), 75, Vec3::up},
        {"PintuDouble1 -75 about up", double1, Quat::Euler(5, 0, 0), -75, Vec3::up},
        {"PintuDouble2 +165 about up", double2, Quat::Euler(0, -20, 0), 165, Vec3::up},
        {"PintuKanan -75 about up", kanan, Quat::Euler(0, 0, 15), -75, Vec3::up},
        {"PintuAtas -75 about left", atas, Quat::Euler(0, 90, 0), -75, Vec3::left},
        {"PintuBawah +60 about left", bawah, Quat::Euler(0, 0, -30), 60, Vec3::left},
    };
    doors->BukaPintuKiri();
    doors->BukaPintuKanan();
    doors->BukaPintuAtas();
    doors->BukaPintuBawah();
    // A frame of 0.1 s gives a factor of 0.2, so each frame leaves roughly 0.8 of a small
    // remaining angle. After 60 frames even the 165 degree leaf is far inside the 0.05 limit.
    Frames(60, 0.1);
    for (const Case& c : cases)
        EXPECT_LT(Off(c.part, c.closed, c.openDeg, c.axis), 0.05f) << c.what << " open";
    EXPECT_FALSE(doors->kiri);
    EXPECT_FALSE(doors->kanan);
    EXPECT_FALSE(doors->atas);
    EXPECT_FALSE(doors->bawah);
    doors->BukaPintuKiri();
    doors->BukaPintuKanan();
    doors->BukaPintuAtas();
    doors->BukaPintuBawah();
    Frames(60, 0.1);
    // The expected turn is 0, so the axis plays no part and each part is compared with its plain
    // closed pose.
    for (const Case& c : cases) EXPECT_LT(Off(c.part, c.closed, 0, c.axis), 0.05f) << c.what << " closed";
    EXPECT_TRUE(doors->kiri && doors->kanan && doors->atas && doors->bawah);
}

TEST_F(Doors, TheLeftDoorSwingsTowardItsTargetAtTwiceFrameTime) {
    const Quaternion closed = Quat::Euler(0, 10, 0);
    doors->BukaPintuKiri();
    // Remaining angle after each frame follows the geometry of one interpolation step.
    struct Row {
        int frame;
        double dt;
    };
    const Row rows[] = {{1, 1.0 / 60},  {2, 1.0 / 60},  {10, 1.0 / 60},
                        {30, 1.0 / 60}, {60, 1.0 / 60}, {61, 0.25}};
    double remaining = 75;
    int done = 0;
    for (const Row& r : rows) {
        // The counter carries on from row to row, so the frame numbers are totals: the row for 30
        // runs only 20 more. The last row adds one long frame of 0.25 s, a factor of 0.5.
        for (; done < r.frame; ++done) {
            Frame(r.dt);
            remaining -= NlerpStep(remaining, 2 * r.dt);
        }
        SCOPED_TRACE(r.frame);
        // Measured from both ends: the two angles add up to 75 only if the door stays on the arc
        // between closed and open.
        EXPECT_NEAR(Quat::Angle(kiri->LocalRotation(), closed), 75 - remaining, 0.02);
        EXPECT_NEAR(Off(kiri, closed, 75, Vec3::up), remaining, 0.02);
    }
    // At 60 frames a second it is about 86 % of the way after one second.
    EXPECT_GT(75 - remaining, 60);
}

TEST_F(Doors, PressingAgainMidSwingReversesFromWhereItIs) {
    const Quaternion closed = Quat::Euler(0, 10, 0);
    doors->BukaPintuKiri();
    Frames(10);
    float reached = Quat::Angle(kiri->LocalRotation(), closed);
    // Both limits make sure the second press comes in mid-swing, neither at rest nor fully open.
    ASSERT_GT(reached, 10);
    ASSERT_LT(reached, 70);
    doors->BukaPintuKiri();
    Frame();
    EXPECT_TRUE(doors->kiri);
    float prev = Quat::Angle(kiri->LocalRotation(), closed);
    EXPECT_LT(prev, reached) << "heads back at once";
    for (int i = 0; i < 120; ++i) {
        Frame();
        float now = Quat::Angle(kiri->LocalRotation(), closed);
        // The angle may never grow again on the way back; the small allowance is for float
        // rounding.
        EXPECT_LE(now, prev + 1e-3f);
        prev = now;
    }
    Frames(60, 0.1);
    EXPECT_LT(Quat::Angle(kiri->LocalRotation(), closed), 0.05f);
    EXPECT_LT(Quat::Angle(double2->LocalRotation(), Quat::Euler(0, -20, 0)), 0.05f)
        << "the leaves came back too";
}

TEST_F(Doors, TwoPressesInOneFrameLeaveTheDoorWhereItWas) {
    doors->BukaPintuKanan();
    // The flag flips twice before a frame reads it, so the door never gets a new target.
    doors->BukaPintuKanan();
    Frames(30);
    EXPECT_LT(Quat::Angle(kanan->LocalRotation(), Quat::Euler(0, 0, 15)), 1e-3f);
    EXPECT_TRUE(doors->kanan);
    // Open, then two presses in one frame: stays open.
    doors->BukaPintuKanan();
    Frames(60, 0.1);
    doors->BukaPintuKanan();
    doors->BukaPintuKanan();
    Frames(30);
    EXPECT_LT(Off(kanan, Quat::Euler(0, 0, 15), -75, Vec3::up), 0.05f);
}

TEST_F(Doors, AModelWithoutSomePartsStillWorksTheOthers) {
    GameObject* mini = Make("Minibus");
    mini->SetActive(false);
    Transform* door = Make("Pintu_Kiri", mini)->transform();
    auto* d = mini->AddComponent<VehicleDoors>();
    d->PintuKiri = door;
    mini->SetActive(true);
    Frame();
    d->BukaPintuKiri();
    // No part is assigned for this request, so it may only flip its flag and must not log an
    // error.
    d->BukaPintuAtas();
    Frames(60, 0.1);
    // This door starts unrotated, so the expected pose is the turn alone.
    EXPECT_LT(Quat::Angle(door->LocalRotation(), Quat::AngleAxis(75, Vec3::up)), 0.05f);
    EXPECT_FALSE(d->atas) << "the request is still tracked";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace ew::test
