/*
 * Keeps each transform's local pose as the truth and derives the world pose on demand. Setters
 * change local values and mark the subtree dirty, which also raises versions and tells the
 * watcher; getters recompute a stale pose from the parent chain down. World setters convert into
 * the parent's space and end in the local setters. The two helper classes postpone the marking, so
 * poses below a moved transform must not be read until they finish. Reparenting also keeps scene
 * root lists, scene membership and active state in step with the hierarchy.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ew {

// It does not stop at a transform that is already dirty, since each move has to raise the version
// and reach the watcher even if nobody read the pose in between.
void Transform::MarkDirty() {
    // Every descendant gets a new version too, so whoever compares versions sees the move.
    ++version_;
    dirty_ = true;
    if (watchSlot >= 0 && onWatchedMove) onWatchedMove(watchSlot);
    if (holdChildren_) {
        // The children are not told now; the outermost DeferChildMoves passes on one mark for all
        // the moves made meanwhile.
        childrenOwed_ = true;
        return;
    }
    for (Transform* c : children_) c->MarkDirty();
}

// outer_ is initialised before the body sets the flag, so only the first of several nested guards
// on one transform sees it clear and does the work at the end.
Transform::DeferChildMoves::DeferChildMoves(Transform* t) : t_(t), outer_(!t->holdChildren_) {
    t_->holdChildren_ = true;
}

Transform::DeferChildMoves::~DeferChildMoves() {
    if (!outer_) return;
    t_->holdChildren_ = false;
    // Without a move during the guard's life the children keep their clean caches.
    if (!t_->childrenOwed_) return;
    t_->childrenOwed_ = false;
    for (Transform* c : t_->children_) c->MarkDirty();
}

// A clean flag can be trusted because marking a transform also marks its descendants; with that
// broken, the early return would hand out old poses.
void Transform::Recompute() const {
    if (!dirty_) return;
    Matrix4x4 local = TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        // The parent must be brought up to date first, as its cached matrix and rotation are
        // multiplied in below.
        parent_->Recompute();
        localToWorld_ = parent_->localToWorld_ * local;
        // The rotation is carried along separately, so it need not be extracted from a matrix that
        // also holds scale. Normalizing stops rounding errors from growing down a deep chain.
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

// The flag lives on the transform and keeps it in the list once, however many of its values are
// set. It is shared between batches, so one transform should not be in two open batches.
void Transform::LocalPoseBatch::Touch(Transform* t) {
    if (t->inPoseBatch_) return;
    t->inPoseBatch_ = true;
    moved_.push_back(t);
}

void Transform::LocalPoseBatch::SetLocalPosition(Transform* t, const Vector3& p) {
    t->localPosition_ = p;
    Touch(t);
}

void Transform::LocalPoseBatch::SetLocalRotation(Transform* t, const Quaternion& q) {
    t->localRotation_ = glm::normalize(q);
    Touch(t);
}

void Transform::LocalPoseBatch::SetLocalScale(Transform* t, const Vector3& s) {
    t->localScale_ = s;
    Touch(t);
}

void Transform::LocalPoseBatch::End(const Transform* top) {
    // A transform below another moved one is marked with that one's subtree.
    for (Transform* t : moved_) {
        bool below = false;
        // Climbs the ancestors up to and including `top`, looking for another moved one. If a hip
        // and the knee below it both moved, only the hip is marked and its mark reaches the knee.
        for (const Transform* p = t == top ? nullptr : t->parent_; p && !below;
             p = p == top ? nullptr : p->parent_)
            below = p->inPoseBatch_;
        if (!below) t->MarkDirty();
    }
    // The flags are cleared in a second pass, because the check above reads those of transforms
    // handled earlier in the list.
    for (Transform* t : moved_) t->inPoseBatch_ = false;
    moved_.clear();
}

Vector3 Transform::LocalEulerAngles() const {
    return Quat::EulerAngles(localRotation_);
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Stored rotations are kept at unit length, which the matrix and inverse computations rely on.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}
void Transform::SetLocalEulerAngles(const Vector3& e) {
    SetLocalRotation(Quat::Euler(e));
}
// Sets both values with one mark of the subtree, where two separate setters would walk it twice.
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    Recompute();
    return localToWorld_;
}
// The inverse is computed on each call and not cached, so a loop over many points should keep the
// result.
Matrix4x4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

Vector3 Transform::Position() const {
    Recompute();
    // The fourth column of the matrix holds the translation.
    return Vector3(localToWorld_[3]);
}
Quaternion Transform::Rotation() const {
    Recompute();
    return worldRotation_;
}
Vector3 Transform::EulerAngles() const {
    return Quat::EulerAngles(Rotation());
}
Vector3 Transform::LossyScale() const {
    Recompute();
    // Scale along the rotated axes; exact without skew.
    Matrix4x4 r = glm::mat4_cast(glm::inverse(worldRotation_)) * localToWorld_;
    return {r[0][0], r[1][1], r[2][2]};
}

// Expressed in the parent's space, since only local values are stored. A root's local and world
// positions are the same.
void Transform::SetPosition(const Vector3& p) {
    if (parent_) {
        SetLocalPosition(MultiplyPoint(glm::inverse(parent_->LocalToWorldMatrix()), p));
    } else {
        SetLocalPosition(p);
    }
}
void Transform::SetRotation(const Quaternion& q) {
    if (parent_) {
        SetLocalRotation(glm::inverse(parent_->Rotation()) * q);
    } else {
        SetLocalRotation(q);
    }
}
void Transform::SetEulerAngles(const Vector3& e) {
    SetRotation(Quat::Euler(e));
}
// The order of the two calls does not matter: each conversion depends on the parent alone. The
// subtree is marked twice.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::Forward() const {
    return Rotation() * Vec3::forward;
}
Vector3 Transform::Right() const {
    return Rotation() * Vec3::right;
}
Vector3 Transform::Up() const {
    return Rotation() * Vec3::up;
}
void Transform::SetForward(const Vector3& f) {
    SetRotation(Quat::LookRotation(f, Vec3::up));
}
void Transform::SetUp(const Vector3& u) {
    SetRotation(Quat::FromToRotation(Vec3::up, u));
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return MultiplyPoint(LocalToWorldMatrix(), p);
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return MultiplyPoint(glm::inverse(LocalToWorldMatrix()), p);
}
Vector3 Transform::TransformDirection(const Vector3& d) const {
    return Rotation() * d;
}
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return glm::inverse(Rotation()) * d;
}
Vector3 Transform::TransformVector(const Vector3& v) const {
    return MultiplyVector(LocalToWorldMatrix(), v);
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return MultiplyVector(glm::inverse(LocalToWorldMatrix()), v);
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
    if (relativeTo == Space::Self) {
        // TransformDirection ignores scale, so a step of 1 stays 1 world unit long on a scaled
        // object.
        SetPosition(Position() + TransformDirection(delta));
    } else {
        SetPosition(Position() + delta);
    }
}

void Transform::Rotate(const Vector3& euler, Space relativeTo) {
    Quaternion q = Quat::Euler(euler);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the transform's own axes.
        SetLocalRotation(localRotation_ * q);
    } else {
        Quaternion w = Rotation();
        // The product reduces to q * w, a turn about the world axes, the same as the world case of
        // the axis overload.
        SetRotation(w * (glm::inverse(w) * q * w));
    }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * Quat::AngleAxis(degrees, axis));
    } else {
        SetRotation(Quat::AngleAxis(degrees, axis) * Rotation());
    }
}

// Swings the position about the point and turns the transform by the same amount. With point (0,
// 0, 0), axis (0, 1, 0) and 180 degrees, (1, 0, 0) goes to (-1, 0, 0).
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Quat::AngleAxis(degrees, axis);
    Vector3 p = Position();
    SetPosition(point + q * (p - point));
    SetRotation(q * Rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 d = target - Position();
    // A target closer than 1e-6 units gives no usable direction, so the rotation is left alone.
    if (Vec3::SqrMagnitude(d) < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, worldUp));
}
void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
    if (target) LookAt(target->Position(), worldUp);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf is true for the transform itself, so this refuses self-parenting as well as longer
    // cycles, which would make the recursive walks endless.
    if (parent && parent->IsChildOf(this)) {
        Debug::LogError("SetParent: '{}' cannot become a child of its own descendant '{}'", Name(),
                        parent->Name());
        return;
    }
    Vector3 wp;
    Quaternion wr;
    Vector3 ws;
    // The world pose has to be read before relinking, while it still derives from the old parent.
    if (worldPositionStays) {
        wp = Position();
        wr = Rotation();
        ws = LossyScale();
    }
    GameObject* go = gameObject();
    World* w = World::Current();
    Scene* oldScene = go->scene_;
    // A transform is either in its parent's child list or, without a parent, in its scene's roots;
    // both branches keep it out of the old list before it enters the new one.
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), this));
    } else if (oldScene) {
        auto& roots = oldScene->roots_;
        auto it = std::find(roots.begin(), roots.end(), go);
        if (it != roots.end()) roots.erase(it);
    }
    parent_ = parent;
    Scene* newScene = oldScene;
    if (parent) {
        parent->children_.push_back(this);
        newScene = parent->gameObject()->scene_;
    } else if (oldScene) {
        oldScene->roots_.push_back(go);
    }
    // Scene membership is stored on each object, so the whole subtree is updated.
    if (newScene != oldScene) {
        auto setScene = [&](auto& self, Transform* t) -> void {
            t->gameObject()->scene_ = newScene;
            for (Transform* c : t->children_) self(self, c);
        };
        setScene(setScene, this);
    }
    if (worldPositionStays) {
        if (parent) {
            Matrix4x4 inv = glm::inverse(parent->LocalToWorldMatrix());
            localPosition_ = MultiplyPoint(inv, wp);
            localRotation_ = glm::normalize(glm::inverse(parent->Rotation()) * wr);
            Vector3 ps = parent->LossyScale();
            // A world scale of 2 under a parent of scale 4 becomes 0.5. An axis on which the
            // parent's scale is 0 gets 0 instead of a division by zero.
            localScale_ = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                           ps.z != 0 ? ws.z / ps.z : 0};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    // Marked before the active state changes, because Awake and OnEnable may run in the next call
    // and read the pose.
    MarkDirty();
    if (w) w->UpdateActiveState(go, parent ? parent->gameObject()->activeInHierarchy_ : true);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) {
        Debug::LogError("Transform child out of bounds: index {} of {} on '{}'", index, ChildCount(), Name());
        return nullptr;
    }
    return children_[index];
}

// Takes the first child with a matching name at each level and does not go back: with two children
// "a" of which only the second holds "b", "a/b" finds nothing. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_) {
            if (c->gameObject()->Name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

Transform* Transform::Root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& s = parent_->children_;
        return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
    }
    if (Scene* sc = gameObject()->scene_) {
        auto& r = sc->roots_;
        return static_cast<int>(std::find(r.begin(), r.end(), gameObject()) - r.begin());
    }
    return 0;
}

// The index counts positions without this transform, as it is taken out first. In [a, b, c],
// moving a to 1 gives [b, a, c]. Poses do not depend on the order, so nothing is marked dirty.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        Scene* sc = gameObject()->scene_;
        if (!sc) return;
        auto& r = sc->roots_;
        auto it = std::find(r.begin(), r.end(), gameObject());
        if (it == r.end()) return;
        r.erase(it);
        index = std::clamp(index, 0, static_cast<int>(r.size()));
        r.insert(r.begin() + index, gameObject());
        return;
    }
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // Far above a real child count; the clamp turns it into the end of the list.
    SetSiblingIndex(1 << 30);
}

// SetParent removes the child from children_, which ends the loop. Taking the last one each time
// avoids shifting the others, and the children become roots in reverse order.
void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

}  // namespace ew
