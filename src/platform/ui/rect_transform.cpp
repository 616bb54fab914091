/*
 * Computes a UI element's rectangle from its parent's and converts between its local units and
 * screen pixels. LayoutIn stores the result in rect_ and moves the Transform to the pivot; the
 * corner, centre and hit-test methods read both, so they reflect the last layout. The setters
 * change only the layout fields, and the rectangle follows at the next LayoutIn.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/transform.h"

namespace ew {

// Moves the lower-left corner and keeps the upper-right one. With size 100, pivot 0.5 and position
// 0, going from -50 to -30 gives size 80 and position 10, so the upper offset stays 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 delta = v - offsetMin();
    sizeDelta -= delta;
    anchoredPosition += delta * (Vector2(1, 1) - pivot);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 delta = v - offsetMax();
    sizeDelta += delta;
    anchoredPosition += delta * pivot;
}

void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    int i = horizontal ? 0 : 1;
    float parentSize = 0;
    if (Transform* p = transform()->Parent())
        if (auto* prt = p->gameObject()->GetComponent<RectTransform>()) parentSize = prt->rect_.size()[i];
    // With a parent 800 wide and anchors 0..1, a size of 600 stores -200. Without a parent
    // RectTransform the parent size counts as 0.
    sizeDelta[i] = size - parentSize * (anchorMax[i] - anchorMin[i]);
}

void RectTransform::LayoutIn(const Rect& parent) {
    Vector2 pmin = parent.min(), psize = parent.size();
    Vector2 aMin = pmin + anchorMin * psize;
    Vector2 aMax = pmin + anchorMax * psize;
    Vector2 size = (aMax - aMin) + sizeDelta;
    Vector2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
    // Relative to the pivot: width 100 and pivot 0.5 span -50 to 50.
    Rect r{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    rect_ = r;
    Transform* t = transform();
    const Vector3& lp = t->LocalPosition();
    // Only touch the Transform when the place changed: setting it marks the whole subtree.
    if (lp.x != pivotPos.x || lp.y != pivotPos.y) t->SetLocalPosition({pivotPos.x, pivotPos.y, lp.z});
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    const Matrix4x4& m = transform()->LocalToWorldMatrix();
    Vector2 a = rect_.min(), b = rect_.max();
    out[0] = MultiplyPoint(m, {a.x, a.y, 0});
    out[1] = MultiplyPoint(m, {a.x, b.y, 0});
    out[2] = MultiplyPoint(m, {b.x, b.y, 0});
    out[3] = MultiplyPoint(m, {b.x, a.y, 0});
}

Vector2 RectTransform::ScreenCenter() const {
    Vector3 c = MultiplyPoint(transform()->LocalToWorldMatrix(), {rect_.center().x, rect_.center().y, 0});
    return {c.x, c.y};
}

bool RectTransform::ScreenToLocal(Vector2 screen, Vector2& local) const {
    // The element's plane is z = 0 in its own space; the canvas is flat, so the 2-D part of
    // the matrix is enough.
    const Matrix4x4& m = transform()->LocalToWorldMatrix();
    glm::mat2 a(m[0][0], m[0][1], m[1][0], m[1][1]);
    float det = glm::determinant(a);
    // A zero scale on an axis flattens the element, and the matrix then has no inverse.
    if (std::abs(det) < 1e-12f) return false;
    Vector2 d = screen - Vector2(m[3][0], m[3][1]);
    local = glm::inverse(a) * d;
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 local;
    return ScreenToLocal(screen, local) && rect_.Contains(local);
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace ew
