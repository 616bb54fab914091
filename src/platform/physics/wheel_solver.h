#pragma once
// Private to the physics folder: the wheels of one body for one fixed step, before Bullet's own
// step. In order: the ground under every wheel (one broadphase query per vehicle, then each
// wheel's ray among what it found), the suspension impulse along the body's up axis, the tyre
// frame and friction limits, the tyre impulses solved with the wheel's spin, and the spin angle.
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "platform/physics/physics_records.h"

namespace ew {

class PhysicsWorld;
struct QueryFilter;

class WheelSolver {
public:
    void Step(BodyRec& b, const PhysicsWorld* owner, btBroadphaseInterface& broadphase, float dt);

private:
    // What stays the same for every wheel of the body this step.
    struct Frame {
        btRigidBody* body;
        bool dynamic;
        btVector3 up, forward, right, comPos;
        float dt;
    };
    // Where a wheel's ray met the ground.
    struct Ground {
        Collider* collider;
        const btCollisionObject* object;
        btVector3 hub, normal;
        float hitDistance;  // from the hub, m
    };

    void GatherGround(BodyRec& b, const Frame& f, const QueryFilter& filter,
                      btBroadphaseInterface& broadphase);
    bool FindGround(size_t wheel, const WheelRec& wr, const Frame& f, const QueryFilter& filter,
                    Ground& ground) const;
    static void Airborne(WheelRec& wr, const Frame& f);
    // Spring and damper on the compression; returns the spring force, N (the load is in wr).
    static float Suspension(WheelRec& wr, const Frame& f, const Ground& g);
    static void TyreSetup(WheelRec& wr, const Frame& f, const Ground& g, float force);
    // Tyre impulses of all grounded wheels together, with the spin each ends at.
    void SolveTyres(BodyRec& b, const Frame& f);
    // No grip to solve (a kinematic body or no wheel down): grounded wheels roll with the ground.
    static void Roll(BodyRec& b, const Frame& f);
    static void Spin(BodyRec& b, float dt);
    // A body asleep on its wheels stays asleep (no wheel work) until something asks it to move:
    // a motor, a brake let off, or the ground under a wheel moving (a body, or a static collider
    // moved by game code) or going away.
    static bool WantsToWake(const BodyRec& b, const PhysicsWorld* owner);

    // What lies around the body's wheels this step.
    std::vector<btCollisionObject*> ground_;
    // Each wheel's ray this step (hub, and the end of its reach), read once from its transform.
    std::vector<btVector3> tops_, bottoms_;
    // Triangles of the static terrains and meshes among them under the wheels, in each object's
    // own frame, read for a body now and then (the body's ground cache): a wheel's ray then
    // meets a handful of triangles instead of walking the whole mesh's tree or height grid.
    struct Patch {
        int first, count;     // into triangles_ (count -1: not read this way)
        btTransform toLocal;  // world to the object's frame
    };
    const std::vector<GroundTriangle>* triangles_ = nullptr;
    std::vector<Patch> patches_;  // one per entry of ground_
    // The grounded, loaded wheels of the body being solved, with what stays the same for each
    // over the tyre iterations.
    struct TyreConstants {
        WheelRec* wr;
        float R, I, denom;
    };
    std::vector<TyreConstants> tyres_;
};

}  // namespace ew
