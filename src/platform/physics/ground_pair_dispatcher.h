#pragma once
// Private to the physics folder: the narrow phase, with one shortcut. A body's pair with a
// static triangle mesh or height field (a car over the road and the terrain under it) is
// passed over in a step where every triangle near the body is provably further from each of
// its shapes than the distance at which the library starts a contact, and the pair holds no
// contact from before: the library would find nothing there either, so nothing changes but
// the work. Cars ride on their wheels, so their bodies keep well clear of the ground.
//
// The triangles near a body are read once for a box around it with a margin and kept in the
// body's record until its shapes leave that box or the ground is moved or rebuilt.
#include <btBulletDynamicsCommon.h>

#include <cstdint>

#include "platform/physics/physics_records.h"

namespace ew {

class GroundPairDispatcher : public btCollisionDispatcher {
public:
    explicit GroundPairDispatcher(btCollisionConfiguration* config);

    // Off: every pair goes through the library's narrow phase (for comparing runs).
    bool skipClearPairs = true;
    // Pairs passed over and pairs looked at since the world was made (for tests and profiles).
    uint64_t skipped() const { return skipped_; }
    uint64_t examined() const { return examined_; }

    // A box in a ground object's frame, as a centre, three unit axes and half sizes, with the
    // axis-aligned box around it.
    struct Box {
        btVector3 centre, axis[3];
        float half[3];
        btVector3 lo, hi;
    };
    // True when the box and the triangle are more than `gap` apart along one of the frame's axes,
    // the triangle's normal, one of the box's axes or one of those crossed with an edge (a sound
    // test: it never claims a gap that is not there).
    static bool Apart(const Box& box, const NearGround::Triangle& t, float gap);
    // A box of that kind around a convex shape at a pose in the ground's frame; false for other shapes.
    static bool BoxOf(const btCollisionShape* shape, const btTransform& pose, Box& box);
    // The triangle as the clearance test keeps it.
    static NearGround::Triangle Keep(const btVector3* v);

    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;

private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    // The body is clear of the ground object by more than the contact distance this step.
    bool Clear(BodyRec& body, const btCollisionObject* bodyObject, const btCollisionObject* ground);
    NearGround::Entry& EntryFor(NearGround& near, uint32_t serial);
    bool HasContacts(btCollisionAlgorithm* algorithm);
    static bool SameShapesMet(const btCollisionAlgorithm* algorithm, const btCollisionObject* bodyObject,
                              const btCollisionObject* ground);

    btManifoldArray manifolds_;
    btAlignedObjectArray<Box> boxes_;
    uint64_t skipped_ = 0, examined_ = 0;
    uint32_t calls_ = 0;
};

}  // namespace ew
