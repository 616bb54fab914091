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

    // While one lives, moves of `t` reach its children once, when it ends, instead of at each
    // set: for a routine that poses a character in several steps and reads only the pose of `t`
    // itself in between (its children's poses are stale until the end).
    class DeferChildMoves {
    public:
        explicit DeferChildMoves(Transform* t);
        ~DeferChildMoves();
        DeferChildMoves(const DeferChildMoves&) = delete;
        DeferChildMoves& operator=(const DeferChildMoves&) = delete;

    private:
        Transform* t_;
        bool outer_;
    };

    // Local values of many transforms set together (an animation's bones). Each set changes
    // the local value at once, but the moves are marked at End, once per changed subtree, where
    // single sets mark a bone's whole subtree again for every bone above it. No world pose may
    // be read between the sets and End. Keep one per user: it reuses its list.
    class LocalPoseBatch {
    public:
        LocalPoseBatch() = default;
        LocalPoseBatch(const LocalPoseBatch&) = delete;
        LocalPoseBatch& operator=(const LocalPoseBatch&) = delete;
        ~LocalPoseBatch() { End(); }
        void SetLocalPosition(Transform* t, const Vector3& p);
        void SetLocalRotation(Transform* t, const Quaternion& q);
        void SetLocalScale(Transform* t, const Vector3& s);
        // `top`: the highest transform any set may have touched (an animator's own), so the
        // check for a moved parent need not climb past it; null: climb to the root.
        void End(const Transform* top = nullptr);

    private:
        void Touch(Transform* t);
        std::vector<Transform*> moved_;
    };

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
    bool inPoseBatch_ = false;
    bool holdChildren_ = false, childrenOwed_ = false;
    uint32_t version_ = 0;
};

}  // namespace ew
