/*
 * Builds small physics scenes for tests and records the messages they raise. A test makes objects
 * through the fixture's helpers, advances time with fixed steps, then reads a log component
 * attached to the objects it watches. The PhysicsWorld refers to the base's World, so it is made
 * after that World and must go before it.
 */
#pragma once
// A fresh World with its PhysicsWorld, a ground plane and helpers to make bodies and zones.
#include "platform/core/reflect.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_messages.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/register_physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "support/test_world.h"

namespace ew::test {

class PhysicsTest : public TestWorld {
public:
    // Declared after the World in the base, so destroyed before it.
    std::unique_ptr<PhysicsWorld> physics;

    void SetUp() override {
        RegisterPhysicsTypes();
        // This setting is static and outlives a test, so it is set again here in case an earlier
        // one left it off.
        Physics::queriesHitTriggers = true;
        physics = std::make_unique<PhysicsWorld>(*world);
    }
    void TearDown() override { physics.reset(); }
    // A second world in the same test (the physics first, then the World it hangs on).
    void Restart() {
        // Both calls are virtual, so a derived fixture's SetUp rebuilds its own scene too.
        // Pointers taken from the old world are dead afterwards and must be fetched again.
        TearDown();
        world.reset();
        world = std::make_unique<World>();
        SetUp();
    }

    BoxCollider* Box(std::string_view name, const Vector3& pos, const Vector3& size,
                     GameObject* parent = nullptr) {
        GameObject* g = Make(name, parent);
        g->transform()->SetPosition(pos);
        auto* b = g->AddComponent<BoxCollider>();
        b->size = size;
        return b;
    }
    // The slab is 1 thick and centred half a unit below y, which puts its top face exactly at y.
    BoxCollider* Ground(float y = 0) { return Box("Ground", {0, y - 0.5f, 0}, {400, 1, 400}); }
    Rigidbody* Body(std::string_view name, const Vector3& pos, const Vector3& size, float mass = 10) {
        BoxCollider* b = Box(name, pos, size);
        auto* rb = b->gameObject()->AddComponent<Rigidbody>();
        rb->mass = mass;
        return rb;
    }
    BoxCollider* Zone(std::string_view name, const Vector3& pos, const Vector3& size) {
        BoxCollider* z = Box(name, pos, size);
        z->isTrigger = true;
        return z;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) FixedStep();
    }
};

// Records the physics messages its object receives, as "Enter:Other" strings.
class MessageLog : public Behaviour, public PhysicsMessages {
public:
    std::vector<std::string> seen;
    float lastImpactSpeed = 0;
    // Runs after the stay is recorded, so a callback that deactivates the other object still
    // leaves the stay ahead of the exit in the log.
    std::function<void(Collider*)> onStay;
    void OnTriggerEnter(Collider* o) override {
        seen.push_back("TriggerEnter:" + std::string(o->gameObject()->Name()));
    }
    void OnTriggerStay(Collider* o) override {
        seen.push_back("TriggerStay:" + std::string(o->gameObject()->Name()));
        if (onStay) onStay(o);
    }
    void OnTriggerExit(Collider* o) override {
        seen.push_back("TriggerExit:" + std::string(o->gameObject()->Name()));
    }
    void OnCollisionEnter(const Collision& c) override {
        seen.push_back("CollisionEnter:" + std::string(c.collider->gameObject()->Name()));
        // Each enter overwrites the speed, and Take does not clear it.
        lastImpactSpeed = glm::length(c.relativeVelocity);
    }
    void OnCollisionExit(const Collision& c) override {
        seen.push_back("CollisionExit:" + std::string(c.collider->gameObject()->Name()));
    }
    // Hands over the messages and leaves the list empty, so the next call returns only what
    // arrived since.
    std::vector<std::string> Take() { return std::exchange(seen, {}); }
};

}  // namespace ew::test
