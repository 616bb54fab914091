#pragma once
#include <vector>

#include "platform/core/math.h"

namespace ew {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};  // points from the other collider towards this one
    float separation = 0;     // negative when penetrating, m
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a receiver learns about a contact with another collider.
struct Collision {
    Vector3 relativeVelocity{0, 0, 0};  // other's velocity minus ours at the first contact, m/s
    Vector3 impulse{0, 0, 0};           // total impulse of the step, N*s
    std::vector<ContactPoint> contacts;
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body, if any
    Transform* transform = nullptr;
    GameObject* gameObject = nullptr;
    int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace ew
