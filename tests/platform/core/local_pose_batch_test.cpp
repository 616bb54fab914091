// Local poses set in a batch, and moves whose children follow at the end of a hold, end up as
// if each had been set on its own: the same world poses, a new version on every transform at or
// below a moved one (and on no other), and the move watcher told about each watched one.
#include <gtest/gtest.h>

#include <set>

#include "support/test_world.h"

namespace ew {
namespace {

// root ─ hips ─ spine ─ head
//           │       └ arm ─ hand
//           └ leg
// plus a lone prop beside them.
struct Rig {
    std::vector<Transform*> t;  // root, hips, spine, head, arm, hand, leg, prop
    explicit Rig(test::TestWorld& w) {
        auto* root = w.Make("Root");
        auto* hips = w.Make("Hips", root);
        auto* spine = w.Make("Spine", hips);
        auto* head = w.Make("Head", spine);
        auto* arm = w.Make("Arm", spine);
        auto* hand = w.Make("Hand", arm);
        auto* leg = w.Make("Leg", hips);
        auto* prop = w.Make("Prop");
        for (GameObject* g : {root, hips, spine, head, arm, hand, leg, prop}) t.push_back(g->transform());
        for (size_t i = 0; i < t.size(); ++i)
            t[i]->SetLocalPosition(Vector3(static_cast<float>(i), 1, 0.5f * static_cast<float>(i)));
        root->transform()->SetLocalRotation(Quat::Euler(0, 30, 0));
    }
    bool Below(size_t i, const std::set<size_t>& set) const {
        for (Transform* p = t[i]; p; p = p->Parent())
            for (size_t s : set)
                if (t[s] == p) return true;
        return false;
    }
};

std::set<int> heard;
void Hear(int slot) {
    heard.insert(slot);
}

class LocalPoseBatchTest : public test::TestWorld {};

TEST_F(LocalPoseBatchTest, ABatchMovesAndMarksWhatSingleSetsWould) {
    struct Case {
        const char* what;
        std::set<size_t> set;  // indices into Rig::t
    };
    const Case cases[] = {
        {"one leaf", {3}},
        {"a bone and its child, child first", {5, 4}},
        {"a bone and one far below it", {1, 5}},
        {"siblings", {3, 4}},
        {"the whole rig and the prop", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"the root only", {0}},
    };
    auto* saved = Transform::onWatchedMove;
    Transform::onWatchedMove = &Hear;
    for (const Case& c : cases)
        for (const bool bounded : {false, true}) {  // End told the rig's root is the top, or not
            Rig single(*this), batched(*this);
            for (size_t i = 0; i < batched.t.size(); ++i) {
                batched.t[i]->watchSlot = static_cast<int>(i);
                (void)single.t[i]->Position();  // both start clean, so stale poses would show
                (void)batched.t[i]->Position();
            }
            std::vector<uint32_t> before;
            for (Transform* t : batched.t) before.push_back(t->version());
            heard.clear();
            Transform::LocalPoseBatch batch;
            for (size_t i : c.set) {
                const Vector3 p(2.0f * static_cast<float>(i), -1, 3);
                const Quaternion q = Quat::Euler(10.0f * static_cast<float>(i), 5, 0);
                const Vector3 s(1.5f, 1, 0.5f);
                single.t[i]->SetLocalPosition(p);
                single.t[i]->SetLocalRotation(q);
                single.t[i]->SetLocalScale(s);
                batch.SetLocalPosition(batched.t[i], p);
                batch.SetLocalRotation(batched.t[i], q);
                batch.SetLocalScale(batched.t[i], s);
            }
            batch.End(bounded ? batched.t[0] : nullptr);
            std::set<int> expectHeard;
            for (size_t i = 0; i < batched.t.size(); ++i) {
                const bool moved = batched.Below(i, c.set);
                EXPECT_EQ(batched.t[i]->version() != before[i], moved) << c.what << ": transform " << i;
                if (moved) expectHeard.insert(static_cast<int>(i));
                const Vector3 a = single.t[i]->Position(), b = batched.t[i]->Position();
                EXPECT_NEAR(glm::distance(a, b), 0, 1e-4f) << c.what << ": transform " << i;
                EXPECT_NEAR(glm::dot(single.t[i]->Rotation(), batched.t[i]->Rotation()), 1, 1e-5f)
                    << c.what << ": transform " << i;
            }
            EXPECT_EQ(heard, expectHeard) << c.what;
            for (Transform* t : batched.t) t->watchSlot = -1;
        }
    Transform::onWatchedMove = saved;
}

TEST_F(LocalPoseBatchTest, DeferredChildMovesReachTheChildrenOnceTheHoldEnds) {
    auto* saved = Transform::onWatchedMove;
    Transform::onWatchedMove = &Hear;
    Rig rig(*this);
    Transform* root = rig.t[0];
    Transform* hand = rig.t[5];
    hand->watchSlot = 5;
    (void)hand->Position();
    const uint32_t before = hand->version();
    heard.clear();
    {
        Transform::DeferChildMoves outer(root);
        {
            Transform::DeferChildMoves inner(root);  // a nested hold leaves the flush to the outer one
            root->SetPosition({10, 0, 0});
        }
        EXPECT_TRUE(heard.empty()) << "the hand heard of a move while the hold lasted";
        root->SetRotation(Quat::Euler(0, 90, 0));
        root->Translate(Vec3::forward * 2.0f, Space::Self);
        EXPECT_NEAR(glm::distance(root->Position(), Vector3(12, 0, 0)), 0, 1e-4f)
            << "its own pose is current";
    }
    EXPECT_EQ(heard, std::set<int>{5});
    EXPECT_NE(hand->version(), before);
    // The hand's pose is what the same moves made without a hold give.
    Rig plain(*this);
    plain.t[0]->SetPosition({10, 0, 0});
    plain.t[0]->SetRotation(Quat::Euler(0, 90, 0));
    plain.t[0]->Translate(Vec3::forward * 2.0f, Space::Self);
    EXPECT_NEAR(glm::distance(hand->Position(), plain.t[5]->Position()), 0, 1e-4f);
    // A hold with no move leaves the children alone.
    const uint32_t still = hand->version();
    { Transform::DeferChildMoves idle(root); }
    EXPECT_EQ(hand->version(), still);
    hand->watchSlot = -1;
    Transform::onWatchedMove = saved;
}

}  // namespace
}  // namespace ew
