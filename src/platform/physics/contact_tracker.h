#pragma once
// Private to the physics folder: which collider pairs touch after each step, and the enter,
// stay and exit messages that follow from comparing them with the step before. Pairs are keyed
// by the colliders' slots, so a step's comparison is one merge of two sorted lists.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/physics/collision.h"

namespace ew {

class Collider;
class GameObject;
class PhysicsWorld;

enum class ContactPhase { Enter, Stay, Exit };

class ContactTracker {
public:
    // Reads this step's touching pairs from Bullet's manifolds and queues the messages.
    void Collect(btCollisionDispatcher& dispatcher);
    // Sends the queued messages. `owner` tells a collider still in this world from one that
    // left during the delivery.
    void Deliver(const PhysicsWorld* owner);
    // A collider leaves: the exits of its pairs go out at once.
    void ExitPairsOf(int slot);

    static uint64_t PairKey(int a, int b);

private:
    struct PairRecord {
        uint64_t key = 0;  // slot a << 32 | slot b, a < b
        RefBase a, b;
        bool trigger = false;
        uint32_t order = 0;  // manifold order: of two records of a pair the first found wins
        bool operator<(const PairRecord& o) const { return key != o.key ? key < o.key : order < o.order; }
    };
    struct PendingEvent {
        ContactPhase phase;
        bool trigger;
        RefBase a, b;
        int contactIndex;  // into contacts_ for collisions (-1 none)
    };
    struct ContactInfo {
        uint64_t key;
        Vector3 relativeVelocity;  // b's velocity minus a's, at the first point
        Vector3 impulse;
        int first, count;  // into points_
    };

    void QueueEvents();
    int ContactIndex(uint64_t key) const;
    // Both sides hear about the pair: each collider's object, then its body's object if different.
    void DeliverPair(ContactPhase phase, bool trigger, Collider* a, Collider* b, int contactIndex) const;

    // Contacts seen in the last step, sorted by key; and this step's, being built.
    std::vector<PairRecord> pairs_, current_;
    std::vector<PendingEvent> events_;
    std::vector<ContactInfo> contacts_;
    std::vector<ContactPoint> points_;  // a's view (normal from b towards a)
    // The two sides' messages, one pair per delivery depth (a handler may cause exits at once);
    // reused so a steady contact allocates nothing.
    mutable std::vector<std::unique_ptr<std::array<Collision, 2>>> scratch_;
    mutable size_t depth_ = 0;
};

// Delivery of one trigger or collision message to the enabled components of an object.
void SendPhysicsMessage(GameObject* go, ContactPhase phase, bool trigger, Collider* other,
                        const Collision* collision);

}  // namespace ew
