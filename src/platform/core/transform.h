#pragma once
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ew {

enum class Space { World, Self };

// Local pose plus a lazily derived world pose. Children are ordered (scene data relies on the
// child index). Setting a pose marks the subtree dirty; reading recomputes what is stale.
class Transform : public Component {
public:
    // Local values
    const Vector3& LocalPosition() const { return localPosition_; }
    const Quaternion& LocalRotation() const { return localRotation_; }
    const Vector3& LocalScale() const { return localScale_; }
    Vector3 LocalEulerAngles() const;
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalEulerAngles(const Vector3& e);
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    // World values
    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 EulerAngles() const;
    Vector3 LossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 Forward() const;
    Vector3 Right() const;
    Vector3 Up() const;
    void SetForward(const Vector3& f);
    void SetUp(const Vector3& u);

    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;  // rotation only
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;  // rotation and scale
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vec3::up);
    void LookAt(const Transform* target, const Vector3& worldUp = Vec3::up);

    // Hierarchy
    Transform* Parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;  // null (and an error) when out of range
    const std::vector<Transform*>& Children() const { return children_; }
    // Direct child by name, or a path "a/b/c" below this transform.
    Transform* Find(std::string_view nameOrPath) const;
    Transform* Root() const;
    bool IsChildOf(const Transform* ancestor) const;  // true for itself, as the game expects
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    // Bumped whenever the world pose may have changed (own or an ancestor's); physics and the
    // renderer compare it to spot moves.
    uint32_t version() const { return version_; }

    // One watcher a transform may have: whoever set `watchSlot` hears, through onWatchedMove,
    // each time this transform or a parent of it moves (the renderer's cull grid re-bins only
    // what moved). -1: nobody watches.
    int watchSlot = -1;
    static inline void (*onWatchedMove)(int slot) = nullptr;

private:
    friend class GameObject;
    friend class World;
    friend class ObjectIndex;
    friend class Instantiator;
    void MarkDirty();
    void Recompute() const;

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable Matrix4x4 localToWorld_{1.0f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = false;
    uint32_t version_ = 0;
};

}  // namespace ew
