/*
 * Pins down the conventions of the math helpers with worked values: the sign and order of Euler
 * rotations, the range of angles read back from a quaternion, clamping in the scalar helpers, and
 * the rounding of ties. Angles are in degrees. Vectors are compared by component within a
 * tolerance, rotations mostly by what they do to a vector, by their dot product or by the angle
 * between them.
 */
#include "platform/core/math.h"

#include <gtest/gtest.h>

namespace ew {
namespace {

void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, PositiveYawTurnsForwardToRightSeenFromAbove) {
    ExpectVec(Quat::Euler(0, 90, 0) * Vec3::forward, Vec3::right);
    ExpectVec(Quat::Euler(0, -90, 0) * Vec3::forward, Vec3::left);
    // Positive pitch tips the nose down; positive roll lifts the right side... down to the left.
    ExpectVec(Quat::Euler(90, 0, 0) * Vec3::forward, Vec3::down);
    ExpectVec(Quat::Euler(0, 0, 90) * Vec3::right, Vec3::up);
}

TEST(Math, EulerAppliesRollThenPitchThenYaw) {
    Quaternion q = Quat::Euler(30, 60, 45);
    Quaternion expected =
        Quat::AngleAxis(60, Vec3::up) * Quat::AngleAxis(30, Vec3::right) * Quat::AngleAxis(45, Vec3::forward);
    // A quaternion and its negation are the same rotation, so the sign of the dot product is
    // dropped and 1 means equal.
    EXPECT_NEAR(std::abs(Quat::Dot(q, expected)), 1.0f, 1e-6f);
    // Order matters: a different composition gives a different result.
    Quaternion wrong =
        Quat::AngleAxis(45, Vec3::forward) * Quat::AngleAxis(30, Vec3::right) * Quat::AngleAxis(60, Vec3::up);
    EXPECT_LT(std::abs(Quat::Dot(q, wrong)), 0.999f);
}

TEST(Math, EulerAnglesRoundTripInZeroTo360) {
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{10, 20, 30}, {10, 20, 30}}, {{-10, -20, -30}, {350, 340, 330}}, {{0, 270, 0}, {0, 270, 0}},
        {{45, 0, 0}, {45, 0, 0}},     {{0, 0, 180}, {0, 0, 180}},
    };
    // Negative input comes back wrapped, as -10 does to 350. The tolerance is wider because the
    // angles go to a quaternion and back.
    for (auto& c : cases) ExpectVec(Quat::EulerAngles(Quat::Euler(c.in)), c.out, 1e-2f);
}

TEST(Math, LookRotationPointsZAlongForward) {
    Vector3 f = Vec3::Normalized(Vector3(1, 0, 1));
    Quaternion q = Quat::LookRotation(f);
    ExpectVec(q * Vec3::forward, f);
    // The forward vector is horizontal, so the rotation is pure yaw, here 45 degrees, and must
    // leave up unchanged.
    ExpectVec(q * Vec3::up, Vec3::up);
    EXPECT_NEAR(Quat::EulerAngles(q).y, 45.0f, 1e-3f);
    // Looking straight up still yields a valid rotation.
    ExpectVec(Quat::LookRotation(Vec3::up) * Vec3::forward, Vec3::up);
}

TEST(Math, ScalarHelpers) {
    // The short way from 350 to 10 is +20, so halfway is 360. The result is not wrapped back to 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    // A full step of 3 would overshoot to 12, so the target itself comes back.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    // An empty range gives 0 and not the result of a division by zero.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 10, 15), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    // The factor is clamped to 1, so 2 gives the end value and not 20.
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    ExpectVec(Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, 4), {4, 0, 0});
    Quaternion a = Quat::identity, b = Quat::Euler(0, 90, 0);
    EXPECT_NEAR(Quat::Angle(Quat::RotateTowards(a, b, 30), a), 30.0f, 1e-3f);
    EXPECT_NEAR(Quat::Angle(Quat::Slerp(a, b, 0.5f), a), 45.0f, 1e-3f);
}

TEST(Math, RoundingIsHalfToEven) {
    struct Case {
        double v;
        int decimals;
        double expected;
    } cases[] = {
        {0.5, 0, 0},      {1.5, 0, 2},      {2.5, 0, 2},        {-0.5, 0, 0},     {-1.5, 0, -2},
        {0.125, 2, 0.12}, {0.375, 2, 0.38}, {0.1234, 3, 0.123}, {0.9996, 3, 1.0},
    };
    // 0.125 and 0.375 are exact in binary and so are true ties at two decimals: 12.5 goes to 12
    // and 37.5 to 38.
    for (auto& c : cases) EXPECT_DOUBLE_EQ(Mathf::RoundHalfEven(c.v, c.decimals), c.expected) << c.v;
    // Float ties are judged as the number reads, not on its binary value.
    EXPECT_DOUBLE_EQ(Mathf::RoundHalfEvenDecimal(6.25f / 500.0f, 3), 0.012);
    // The quotient reads as 0.0135, halfway between 0.013 and 0.014, and 14 is the even neighbour.
    EXPECT_DOUBLE_EQ(Mathf::RoundHalfEvenDecimal(6.75f / 500.0f, 3), 0.014);
    EXPECT_DOUBLE_EQ(Mathf::RoundHalfEvenDecimal(250.0f / 500.0f, 3), 0.5);
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
}

}  // namespace
}  // namespace ew
