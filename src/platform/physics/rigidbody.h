#pragma once
// A simulated body. The colliders on its object and below it (down to the next body) form its
// shape. Moving its transform from game code teleports it (velocity kept); a kinematic body
// follows its transform every step and pushes dynamic bodies with the speed it moved at.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ew {

class PhysicsWorld;
template <class T>
class TypeBuilder;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum RigidbodyConstraints : int {
    FreezeNone = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

class Rigidbody : public Behaviour {
public:
    ~Rigidbody() override;

    float mass = 1.0f;          // kg
    float drag = 0.0f;          // linear damping, 1/s
    float angularDrag = 0.05f;  // 1/s
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = FreezeNone;  // RigidbodyConstraints bits

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // rad/s, world
    void SetAngularVelocity(const Vector3& w);
    // Local centre of mass; automatic (the middle of the colliders' bounds) until set.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    Vector3 position() const;
    Quaternion rotation() const;

    void AddForce(const Vector3& f, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& f, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& f, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& t, ForceMode mode = ForceMode::Force);
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // Moves the body and its transform now; keepVelocity false also stops it.
    void Teleport(const Vector3& position, const Quaternion& rotation, bool keepVelocity = true);
    // Kinematic bodies: the pose to reach by the end of the next step.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Rigidbody>& t);

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
    // Values kept while the body is not in a physics world.
    Vector3 velocity_{0, 0, 0}, angularVelocity_{0, 0, 0};
    Vector3 centerOfMass_{0, 0, 0};
    bool customCenterOfMass_ = false;
};

}  // namespace ew
