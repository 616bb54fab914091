/*
 * Turns the contact manifolds Bullet holds after a step into enter, stay and exit messages for the
 * components on both sides of a touching pair. Collect builds a sorted list of pairs, compares it
 * with the list kept from the step before and queues events. Deliver then sends them, and
 * contacts_ and points_ must stay as Collect left them until it is done, because events refer to
 * them by index. ExitPairsOf bypasses the queue when a collider leaves, and can run inside a
 * handler, so deliveries may nest.
 */
#include "platform/physics/contact_tracker.h"

#include <algorithm>
#include <exception>
#include <typeinfo>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics_messages.h"
#include "platform/physics/physics_world_impl.h"

namespace ew {

namespace {

// Velocity at a point as it was before the solver resolved the contact.
Vector3 PointVelocity(const btCollisionObject* o, const btVector3& p) {
    // An object that is not a rigid body has no velocity of its own and counts as standing still.
    auto* rb = btRigidBody::upcast(o);
    if (!rb) return {0, 0, 0};
    auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
    btVector3 rel = p - rb->getCenterOfMassPosition();
    // By now the solver has changed the body's velocity, so a non-kinematic body uses the
    // velocities recorded before the step: linear plus angular crossed with the arm from the
    // centre of mass.
    if (info && info->body && !info->body->kinematic)
        return FromBt(info->body->preLinear + info->body->preAngular.cross(rel));
    return FromBt(rb->getVelocityInLocalPoint(rel));
}

// Still in this world and not parked.
bool InWorld(const Collider* c, const PhysicsWorld* owner, const PhysicsWorldImpl* im, int slot) {
    // The slot test must come before the lookup, since a negative slot would index out of range.
    return owner && c && slot >= 0 && !im->colliders[static_cast<size_t>(slot)]->parked;
}

const char* MessageName(ContactPhase phase, bool trigger) {
    // Columns follow the declaration order of ContactPhase, so reordering that enum means
    // reordering these names.
    static const char* names[2][3] = {{"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"},
                                      {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"}};
    return names[trigger ? 1 : 0][static_cast<int>(phase)];
}

}  // namespace

uint64_t ContactTracker::PairKey(int a, int b) {
    if (a > b) std::swap(a, b);
    // The smaller slot takes the high half, so (7, 3) and (3, 7) both give 3 << 32 | 7. Going
    // through uint32_t first keeps a sign bit from spreading into the other half.
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

void ContactTracker::Collect(btCollisionDispatcher& dispatcher) {
    current_.clear();
    contacts_.clear();
    points_.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        // A manifold can exist while it holds no points, when only the bounds overlap.
        if (count == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const bool trigger =
            (o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // Triggers need a real overlap; bodies count as touching within a hair.
        const float limit = trigger ? 0.0f : 0.01f;
        // The first point within the limit names the two colliders and is where the relative
        // velocity is taken. A manifold whose points all lie beyond the limit makes no pair.
        int first = -1;
        for (int k = 0; k < count; ++k)
            if (m->getContactPoint(k).getDistance() <= limit) {
                first = k;
                break;
            }
        if (first < 0) continue;
        const btManifoldPoint& p0 = m->getContactPoint(first);
        Collider* c0 = PhysicsWorldImpl::ColliderOf(o0, p0.m_index0);
        Collider* c1 = PhysicsWorldImpl::ColliderOf(o1, p0.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        PairRecord pr;
        pr.key = PairKey(c0->slot_, c1->slot_);
        // Side a must be the collider with the lower slot, as in the key. With slots 7 and 3 on
        // body 0 and body 1, a is body 1's collider, and each value read per body below is
        // exchanged to match.
        const bool swapped = c0->slot_ > c1->slot_;
        pr.a.Set(swapped ? c1 : c0);
        pr.b.Set(swapped ? c0 : c1);
        pr.trigger = trigger;
        pr.order = static_cast<uint32_t>(current_.size());
        current_.push_back(pr);
        if (!trigger) {
            ContactInfo ci;
            ci.key = pr.key;
            const btCollisionObject* oa = swapped ? o1 : o0;
            const btCollisionObject* ob = swapped ? o0 : o1;
            btVector3 at = swapped ? p0.getPositionWorldOnB() : p0.getPositionWorldOnA();
            ci.relativeVelocity = PointVelocity(ob, at) - PointVelocity(oa, at);
            ci.impulse = {0, 0, 0};
            // The contact owns the range of points_ from first for count entries, so sorting
            // contacts_ later leaves the ranges valid.
            ci.first = static_cast<int>(points_.size());
            for (int k = 0; k < count; ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                if (p.getDistance() > limit) continue;
                ContactPoint cp;
                // Bullet's normal points from body1 towards body0; ours from the other towards a.
                btVector3 nrm = swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
                cp.normal = FromBt(nrm);
                cp.point = FromBt(swapped ? p.getPositionWorldOnA() : p.getPositionWorldOnB());
                cp.separation = p.getDistance();
                cp.thisCollider = swapped ? c1 : c0;
                cp.otherCollider = swapped ? c0 : c1;
                // Sums the impulses along the normals, which point towards a, so the total is the
                // push a receives; friction is not in it.
                ci.impulse += cp.normal * p.getAppliedImpulse();
                points_.push_back(cp);
            }
            ci.count = static_cast<int>(points_.size()) - ci.first;
            contacts_.push_back(ci);
        }
    }
    // Sorted with the order found as the tie-break: the stable order, without a sort buffer.
    std::sort(current_.begin(), current_.end());
    // Two objects can share several manifolds. Only the first record of each key is kept, so a
    // pair gets one set of events per step.
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const PairRecord& x, const PairRecord& y) { return x.key == y.key; }),
                   current_.end());
    // Contacts of one key stay side by side here, with the earliest found in front, which is the
    // one ContactIndex returns.
    std::sort(contacts_.begin(), contacts_.end(), [](const ContactInfo& x, const ContactInfo& y) {
        return x.key != y.key ? x.key < y.key : x.first < y.first;
    });
    // Must run after the sorts and before the swap, while pairs_ still holds the last step and
    // current_ this one.
    QueueEvents();
    pairs_.swap(current_);
}

int ContactTracker::ContactIndex(uint64_t key) const {
    auto it = std::lower_bound(contacts_.begin(), contacts_.end(), key,
                               [](const ContactInfo& c, uint64_t k) { return c.key < k; });
    return it != contacts_.end() && it->key == key ? static_cast<int>(it - contacts_.begin()) : -1;
}

// Last step's pairs against this step's, both sorted: gone ones exit, new ones enter, kept stay.
void ContactTracker::QueueEvents() {
    events_.clear();
    auto now = [&](ContactPhase phase, const PairRecord& p) {
        events_.push_back({phase, p.trigger, p.a, p.b, p.trigger ? -1 : ContactIndex(p.key)});
    };
    // An exit carries no contact index, as contacts_ describes only pairs touching in this step.
    auto gone = [&](const PairRecord& p) {
        events_.push_back({ContactPhase::Exit, p.trigger, p.a, p.b, -1});
    };
    size_t i = 0, j = 0;
    // With keys 5 and 8 last step and 8 and 9 now: 5 is smaller and exits, 8 matches and stays,
    // then the old list is used up and 9 enters.
    while (i < pairs_.size() || j < current_.size()) {
        if (j == current_.size() || (i < pairs_.size() && pairs_[i].key < current_[j].key)) {
            gone(pairs_[i]);
            ++i;
        } else if (i == pairs_.size() || current_[j].key < pairs_[i].key) {
            now(ContactPhase::Enter, current_[j]);
            ++j;
        } else {
            if (pairs_[i].trigger !=
                current_[j].trigger) {  // a collider became a trigger or stopped being one
                // The exit goes out under the old kind and the enter under the new one, for
                // example OnTriggerExit and then OnCollisionEnter.
                gone(pairs_[i]);
                now(ContactPhase::Enter, current_[j]);
            } else {
                now(ContactPhase::Stay, current_[j]);
            }
            ++i, ++j;
        }
    }
}

void ContactTracker::Deliver(const PhysicsWorld* owner) {
    if (events_.empty()) return;
    // Handlers may disable colliders (their exits go out at once) or start new ones; work on a copy.
    std::vector<PendingEvent> batch;
    batch.swap(events_);
    for (const PendingEvent& e : batch) {
        // The references are resolved at delivery, and an event whose collider no longer resolves
        // is dropped, exits included.
        auto* a = static_cast<Collider*>(e.a.GetObject());
        auto* b = static_cast<Collider*>(e.b.GetObject());
        if (!a || !b) continue;
        // An enter or stay of a collider that left during this delivery is stale.
        if (e.phase != ContactPhase::Exit &&
            (a->world_ != owner || b->world_ != owner || !InWorld(a, owner, owner->impl(), a->slot_) ||
             !InWorld(b, owner, owner->impl(), b->slot_)))
            continue;
        DeliverPair(e.phase, e.trigger, a, b, e.contactIndex);
    }
    batch.clear();
    if (events_.empty()) events_.swap(batch);  // keep the capacity
}

// The pairs are taken out before any message goes out, because a handler may come back here and
// change pairs_ during the loop. Erasing keeps the sorted order the merge relies on, and a removed
// pair gets no second exit at the next step.
void ContactTracker::ExitPairsOf(int slot) {
    std::vector<PairRecord> leaving;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        uint32_t lo = static_cast<uint32_t>(it->key >> 32), hi = static_cast<uint32_t>(it->key);
        if (static_cast<int>(lo) == slot || static_cast<int>(hi) == slot) {
            leaving.push_back(*it);
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    for (const PairRecord& p : leaving) {
        auto* a = static_cast<Collider*>(p.a.GetObject());
        auto* b = static_cast<Collider*>(p.b.GetObject());
        if (a && b) DeliverPair(ContactPhase::Exit, p.trigger, a, b, -1);
    }
}

void ContactTracker::DeliverPair(ContactPhase phase, bool trigger, Collider* a, Collider* b,
                                 int contactIndex) const {
    // A nested delivery may grow this list while an outer one still uses its own entry. The
    // entries are held by pointer, so growth does not move them.
    if (scratch_.size() <= depth_) scratch_.push_back(std::make_unique<std::array<Collision, 2>>());
    std::array<Collision, 2>& sides = *scratch_[depth_];
    // Raises the depth for the length of this call and lowers it again even when an exception
    // passes through.
    struct Depth {
        size_t& d;
        explicit Depth(size_t& x) : d(x) { ++d; }
        ~Depth() { --d; }
    } depth(depth_);
    Collision& ca = sides[0];
    Collision& cb = sides[1];
    for (Collision& col : sides) {
        std::vector<ContactPoint> keep;
        // Assigning a fresh Collision would give up the vector's storage, so it is set aside first
        // and put back empty.
        keep.swap(col.contacts);
        keep.clear();
        col = Collision{};
        col.contacts.swap(keep);  // the storage stays for the next delivery
    }
    if (!trigger) {
        // Contacts are stored from a's view. For b, velocity, impulse and normals change sign and
        // the colliders trade places: a normal of (0, 1, 0) for a reaches b as (0, -1, 0). Point
        // and separation are the same for both.
        auto fill = [&](Collision& col, Collider* other, bool flip) {
            col.collider = other;
            col.rigidbody = other->attachedRigidbody();
            col.gameObject = col.rigidbody ? col.rigidbody->gameObject() : other->gameObject();
            col.transform = col.gameObject->transform();
            // Exits come with -1 and keep zero vectors and an empty contact list, but still name
            // the other side.
            if (contactIndex >= 0) {
                const auto& ci = contacts_[contactIndex];
                col.relativeVelocity = flip ? -ci.relativeVelocity : ci.relativeVelocity;
                col.impulse = flip ? -ci.impulse : ci.impulse;
                col.contacts.reserve(static_cast<size_t>(ci.count));
                for (int k = 0; k < ci.count; ++k) {
                    ContactPoint cp = points_[ci.first + k];
                    if (flip) cp.normal = -cp.normal, std::swap(cp.thisCollider, cp.otherCollider);
                    col.contacts.push_back(cp);
                }
            }
        };
        fill(ca, b, false);
        fill(cb, a, true);
    }
    auto toSide = [&](Collider* self, Collider* other, const Collision& col) {
        GameObject* own = self->gameObject();
        SendPhysicsMessage(own, phase, trigger, other, &col);
        // Without the comparison, a collider on the same object as its body would be told twice.
        if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != own)
            SendPhysicsMessage(rb->gameObject(), phase, trigger, other, &col);
    };
    toSide(a, b, ca);
    toSide(b, a, cb);
}

namespace {

// Whether a component's type takes physics messages, remembered per type: the casts for every
// component of every touching object each step were most of a delivery's cost. Keyed by the
// type's record; a second record of one type only costs a second entry.
bool TakesMessages(const Component* c) {
    struct Known {
        const std::type_info* type;
        bool takes;
    };
    static std::vector<Known> known;
    const std::type_info* type = &typeid(*c);
    for (const Known& k : known)
        if (k.type == type) return k.takes;
    // Both bases are needed: Behaviour for the enabled check and PhysicsMessages for the handlers.
    // The answer depends only on the dynamic type, so it can be kept.
    const bool takes = dynamic_cast<const Behaviour*>(c) && dynamic_cast<const PhysicsMessages*>(c);
    known.push_back({type, takes});
    return takes;
}

}  // namespace

void SendPhysicsMessage(GameObject* go, ContactPhase phase, bool trigger, Collider* other,
                        const Collision* collision) {
    const auto& comps = go->Components();
    // Handlers run inside this loop and may change the component list, so it goes by index and
    // reads the size anew each round.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c || !TakesMessages(c)) continue;
        auto* b = dynamic_cast<Behaviour*>(c);
        // Asked just before each call, so a component disabled by an earlier handler in this loop
        // gets no message.
        if (!b || !b->isActiveAndEnabled()) continue;
        auto* m = dynamic_cast<PhysicsMessages*>(c);
        if (!m) continue;
        // The catch sits inside the loop, so a handler that throws a standard exception is logged
        // and the remaining components still get the message.
        try {
            switch (phase) {
                case ContactPhase::Enter:
                    // The collision is read only when trigger is false; a caller sending a
                    // collision message must pass a valid pointer.
                    trigger ? m->OnTriggerEnter(other) : m->OnCollisionEnter(*collision);
                    break;
                case ContactPhase::Stay:
                    trigger ? m->OnTriggerStay(other) : m->OnCollisionStay(*collision);
                    break;
                case ContactPhase::Exit:
                    trigger ? m->OnTriggerExit(other) : m->OnCollisionExit(*collision);
                    break;
            }
        } catch (const std::exception& e) {
            Debug::LogError("{} of {} on '{}' failed: {}", MessageName(phase, trigger), c->TypeName(),
                            go->Name(), e.what());
        }
    }
}

}  // namespace ew
