#include "frontend/showroom_clear_view.h"

#include <algorithm>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/renderer.h"

namespace ew {

bool ShowroomClearView::SegmentHitsBox(const Vector3& a, const Vector3& b, const Bounds& box) {
    const Vector3 lo = box.min(), hi = box.max(), d = b - a;
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-6f) {
            if (a[i] < lo[i] || a[i] > hi[i]) return false;
            continue;
        }
        float ta = (lo[i] - a[i]) / d[i], tb = (hi[i] - a[i]) / d[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

void ShowroomClearView::Start() {
    props_.clear();
    for (const Ref<GameObject>& go : props) {
        if (!go) continue;
        Prop p;
        for (Renderer* r : go->GetComponentsInChildren<Renderer>(true)) {
            p.renderers.emplace_back(r);
            p.boxes.push_back(r->bounds());
        }
        props_.push_back(std::move(p));
    }
}

bool ShowroomClearView::FindVehicle() {
    GameObject* v = shown_.get();
    if (v && !v->IsDestroyed()) return true;
    v = GameObject::FindWithTag("Player");
    if (!v || v->IsDestroyed()) return false;  // the garage is replacing it: next frame
    shown_ = v;
    bool any = false;
    Bounds all;
    for (Renderer* r : v->GetComponentsInChildren<Renderer>()) {
        if (!any)
            all = r->bounds(), any = true;
        else
            all.Encapsulate(r->bounds());
    }
    if (!any) all = Bounds(v->transform()->Position(), Vector3(0));
    // Its middle and the corners of its inner part: the camera sees the vehicle when nothing
    // stands before these (the outer corners would catch the kerb and the platform's edge).
    const Vector3 e = all.extents * 0.6f;
    sight_[0] = all.center;
    for (int i = 0; i < 8; ++i)
        sight_[i + 1] = all.center + Vector3(i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z);
    return true;
}

bool ShowroomClearView::InTheWay(const Prop& p, float pad) const {
    const Vector3 eye = transform()->Position();
    for (const Bounds& b : p.boxes) {
        const Bounds grown(b.center, b.size() + Vector3(2 * pad));
        for (const Vector3& s : sight_)
            if (SegmentHitsBox(eye, s, grown)) return true;
    }
    return false;
}

void ShowroomClearView::LateUpdate() {
    if (!FindVehicle()) return;
    for (Prop& p : props_) {
        // A hidden prop comes back only once the view is clear by twice the margin, so it does
        // not flicker at the edge.
        const bool hide = InTheWay(p, p.hidden ? 2 * margin : margin);
        if (hide == p.hidden) continue;
        p.hidden = hide;
        for (const Ref<Renderer>& r : p.renderers)
            if (Renderer* rr = r.get()) rr->SetEnabled(!hide);
    }
}

void ShowroomClearView::Reflect(TypeBuilder<ShowroomClearView>& t) {
    t.Field("props", &ShowroomClearView::props).Field("margin", &ShowroomClearView::margin);
}

}  // namespace ew
