// Rays cast through a bundle meet exactly what plain rays meet, also after the world changed
// between them, and rays the bundle does not cover still meet everything.
#include "platform/physics/ray_bundle.h"

#include "physics_fixture.h"

namespace ew::test {
namespace {

class Bundles : public PhysicsTest {
public:
    Rigidbody* car = nullptr;
    BoxCollider *wall = nullptr, *post = nullptr;
    void SetUp() override {
        PhysicsTest::SetUp();
        Ground();
        car = Body("Car", {0, 1, 0}, {2, 1.5f, 4});
        wall = Box("Wall", {0, 1, 12}, {6, 2, 0.5f});
        post = Box("Post", {1, 1, 6}, {0.3f, 2, 0.3f});
        post->gameObject()->SetLayer(4);
        physics->SyncTransforms();
    }
    // The three front rays of a car, as a traffic driver casts them.
    const Vector3 origins[3] = {{0, 1, 2}, {-1, 1, 2}, {1, 1, 2}};
    const Vector3 fwd{0, 0, 1};
    // Casts each ray both ways and checks they agree; returns what the bundle's rays met.
    std::vector<std::string> Both(RayBundle& bundle, int mask = ~0, const Rigidbody* ignore = nullptr) {
        std::vector<std::string> met;
        for (const Vector3& o : origins) {
            RaycastHit a, b;
            const bool plain =
                physics->Raycast(o, fwd, a, 15, mask, QueryTriggerInteraction::UseGlobal, ignore);
            const bool near =
                physics->Raycast(bundle, o, fwd, b, 15, mask, QueryTriggerInteraction::UseGlobal, ignore);
            EXPECT_EQ(plain, near);
            if (plain && near) {
                EXPECT_EQ(a.collider, b.collider);
                EXPECT_EQ(a.point, b.point);
                EXPECT_EQ(a.normal, b.normal);
                EXPECT_EQ(a.distance, b.distance);
            }
            met.push_back(near ? std::string(b.collider->gameObject()->Name()) : "-");
        }
        return met;
    }
    RayBundle Covering() const {
        RayBundle b;
        for (const Vector3& o : origins) b.Cover(o, fwd, 15);
        return b;
    }
};

TEST_F(Bundles, SameHitsAsPlainRays) {
    RayBundle bundle = Covering();
    // From inside the car's own box the rays leave it without a hit.
    EXPECT_EQ(Both(bundle), (std::vector<std::string>{"Wall", "Wall", "Post"}));
    EXPECT_EQ(Both(bundle, ~(1 << 4)), (std::vector<std::string>{"Wall", "Wall", "Wall"}));
    EXPECT_EQ(Both(bundle, ~0, car), (std::vector<std::string>{"Wall", "Wall", "Post"}));
    // A ray the bundle does not cover is cast the ordinary way.
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast(bundle, {0, 1, -20}, fwd, hit, 30, ~0, QueryTriggerInteraction::UseGlobal));
    EXPECT_EQ(hit.collider->gameObject()->Name(), "Car");
    RayBundle empty;
    ASSERT_TRUE(physics->Raycast(empty, origins[0], fwd, hit, 15, ~0, QueryTriggerInteraction::UseGlobal));
    EXPECT_EQ(hit.collider->gameObject()->Name(), "Wall");
}

TEST_F(Bundles, ChangesAfterTheReadAreSeen) {
    RayBundle bundle = Covering();
    EXPECT_EQ(Both(bundle), (std::vector<std::string>{"Wall", "Wall", "Post"}));
    // Between one ray and the next: a body driven in, a wall taken away, a stop light put up.
    Rigidbody* other = Body("Other", {-1.5f, 1, 30}, {2, 1.5f, 4});
    physics->SyncTransforms();
    EXPECT_EQ(Both(bundle), (std::vector<std::string>{"Wall", "Wall", "Post"}));
    other->Teleport({-1.5f, 1, 8}, Quaternion(1, 0, 0, 0));
    EXPECT_EQ(Both(bundle), (std::vector<std::string>{"Wall", "Other", "Post"}));
    wall->gameObject()->SetActive(false);
    post->gameObject()->SetActive(false);
    EXPECT_EQ(Both(bundle), (std::vector<std::string>{"-", "Other", "-"}));
    BoxCollider* stop = Box("Stop", {0, 1, 4}, {4, 2, 0.2f});
    EXPECT_EQ(Both(bundle), (std::vector<std::string>{"Stop", "Stop", "Stop"}));
    stop->transform()->SetPosition({0, 1, 30});
    Steps(1);
    EXPECT_EQ(Both(bundle), (std::vector<std::string>{"-", "Other", "-"}));
}

}  // namespace
}  // namespace ew::test
