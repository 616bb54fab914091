// The narrow phase's clearance test between a body's box and a ground triangle: it may only
// call a pair apart when the library's own distance says so.
#include "platform/physics/ground_pair_dispatcher.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <gtest/gtest.h>

#include <random>

namespace ew::test {
namespace {

using Box = GroundPairDispatcher::Box;

// A failed BoxOf is recorded by EXPECT_TRUE but does not stop the test, so the comparison that
// follows still runs on whatever b holds.
Box BoxAt(const btVector3& half, const btTransform& pose) {
    btBoxShape shape(half);
    Box b;
    EXPECT_TRUE(GroundPairDispatcher::BoxOf(&shape, pose, b));
    return b;
}

NearGround::Triangle Tri(const btVector3& a, const btVector3& b, const btVector3& c) {
    const btVector3 v[3] = {a, b, c};
    return GroundPairDispatcher::Keep(v);
}

// Distance between the box and the triangle by the library's GJK (negative when they overlap).
float Distance(const btVector3& half, const btTransform& pose, const NearGround::Triangle& t) {
    btBoxShape box(half);
    // Both margins go to zero before the detector is built, because btGjkPairDetector copies them
    // in its constructor. A triangle left with its default margin would count as thicker and
    // measure too close.
    box.setMargin(0);
    btTriangleShape tri(t.v[0], t.v[1], t.v[2]);
    tri.setMargin(0);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(&box, &tri, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = pose;
    // The triangle's corners are already in the space that pose maps the box into, so its
    // transform stays identity.
    in.m_transformB.setIdentity();
    btPointCollector out;
    gjk.getClosestPoints(in, out, nullptr);
    // Without a result m_distance keeps its huge initial value, which would pass for a wide
    // clearance. Returning -1 makes an "apart" verdict fail the check instead.
    return out.m_hasResult ? out.m_distance : -1.0f;
}

TEST(GroundClearance, CasesAtTheEdgeOfTheGap) {
    const float gap = 0.1f;
    // A right triangle in the plane y = 0 whose long edge runs along x + z = 0, so boxes with
    // positive x and z lie beyond that edge.
    const NearGround::Triangle flat = Tri({-5, 0, -5}, {-5, 0, 5}, {5, 0, -5});
    const btQuaternion none = btQuaternion::getIdentity();
    struct Case {
        const char* name;
        btVector3 half;
        btTransform pose;
        NearGround::Triangle tri;
        bool apart;
    };
    // Heights give the simple cases: a 0.5 half box at 0.59 clears the road by 0.09, at 0.61 by
    // 0.11. Beyond the long edge, the box at (0.6, 0.6) has its nearest corner at (0.1, 0.1),
    // which is 0.2 / sqrt(2) = 0.141 away; at 0.55 the corner is 0.071 away. The pitched box
    // reaches 0.6 cos 0.3 + 2.1 sin 0.3 = 1.19 below its centre, more than its height of 1.1.
    const Case cases[] = {
        {"a car body half a metre over flat road",
         {0.9f, 0.6f, 2.1f},
         btTransform(none, {0, 1.1f, 0}),
         flat,
         true},
        {"resting on the road", {0.9f, 0.6f, 2.1f}, btTransform(none, {0, 0.6f, 0}), flat, false},
        {"just inside the gap", {0.5f, 0.5f, 0.5f}, btTransform(none, {0, 0.59f, 0}), flat, false},
        {"just outside the gap", {0.5f, 0.5f, 0.5f}, btTransform(none, {0, 0.61f, 0}), flat, true},
        {"pitched so a corner dips towards the road",
         {0.9f, 0.6f, 2.1f},
         btTransform(btQuaternion(btVector3(1, 0, 0), 0.3f), {0, 1.1f, 0}),
         Tri({-20, 0, -20}, {-20, 0, 40}, {40, 0, -20}),
         false},
        {"beside the triangle, below its plane",
         {0.5f, 0.5f, 0.5f},
         btTransform(none, {7, -0.2f, 0}),
         flat,
         true},
        {"beyond the triangle's long edge, through its plane (only an edge axis shows it)",
         {0.5f, 0.5f, 0.5f},
         btTransform(none, {0.6f, 0, 0.6f}),
         flat,
         true},
        {"beside the long edge within the gap",
         {0.5f, 0.5f, 0.5f},
         btTransform(none, {0.55f, 0, 0.55f}),
         flat,
         false},
        {"over a slope that rises under it",
         {0.9f, 0.6f, 2.1f},
         btTransform(none, {0, 1.1f, 0}),
         Tri({-5, 0, -5}, {-5, 0, 5}, {5, 1.0f, 0}),
         false},
        {"degenerate triangle under it",
         {0.5f, 0.5f, 0.5f},
         btTransform(none, {0, 1, 0}),
         Tri({0, 0, 0}, {1, 0, 0}, {2, 0, 0}),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GroundPairDispatcher::Apart(BoxAt(c.half, c.pose), c.tri, gap), c.apart);
        // Only an "apart" row is held against the library, since the rule runs one way: a pair
        // kept for the narrow phase needs no proof.
        if (c.apart) {
            EXPECT_GT(Distance(c.half, c.pose, c.tri), gap);
        }
    }
}

TEST(GroundClearance, NeverCallsApartWhatTheLibraryFindsWithinTheGap) {
    // The seed is fixed, so a reported case number leads back to the same pair when the same build
    // is run again.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1), pos(0.05f, 1);
    const float gap = 0.07f;
    int apart = 0;
    for (int i = 0; i < 4000; ++i) {
        const NearGround::Triangle t =
            Tri({3 * u(rng), 0.5f * u(rng), 3 * u(rng)}, {3 * u(rng), 0.5f * u(rng), 3 * u(rng)},
                {3 * u(rng), 0.5f * u(rng), 3 * u(rng)});
        // Half extents start at 0.05 so that no box is flat, and z reaches 2 to give long bodies
        // as well.
        const btVector3 half(pos(rng), pos(rng), pos(rng) * 2);
        const btQuaternion q(btVector3(u(rng), u(rng), u(rng)).normalized(), 3.2f * u(rng));
        const btTransform pose(q, {3 * u(rng), 1.5f * u(rng), 3 * u(rng)});
        const float d = Distance(half, pose, t);
        // Pairs kept although they are further off than the gap pass unnoticed here; the count
        // below is what stops a test that never says "apart" from passing.
        if (GroundPairDispatcher::Apart(BoxAt(half, pose), t, gap)) {
            ++apart;
            EXPECT_GT(d, gap) << "case " << i;
        }
    }
    // Both answers came up often enough for the table to mean something.
    EXPECT_GT(apart, 400);
    // Together the two limits require between 401 and 3599 "apart" answers out of 4000.
    EXPECT_GT(4000 - apart, 400);
}

}  // namespace
}  // namespace ew::test
