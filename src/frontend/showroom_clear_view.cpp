#include "frontend/showroom_clear_view.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/renderer.h"

namespace ew {

std::optional<float> ShowroomClearView::SegmentEntry(const Vector3& a, const Vector3& b, const Bounds& box) {
    const Vector3 lo = box.min(), hi = box.max(), d = b - a;
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-6f) {
            if (a[i] < lo[i] || a[i] > hi[i]) return std::nullopt;
            continue;
        }
        float ta = (lo[i] - a[i]) / d[i], tb = (hi[i] - a[i]) / d[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return std::nullopt;
    }
    return t0;
}

bool ShowroomClearView::SegmentHitsBox(const Vector3& a, const Vector3& b, const Bounds& box) {
    return SegmentEntry(a, b, box).has_value();
}

void ShowroomClearView::Start() {
    props_.clear();
    for (const Ref<GameObject>& go : props) {
        if (!go) continue;
        Prop p;
        for (Renderer* r : go->GetComponentsInChildren<Renderer>(true)) p.renderers.emplace_back(r);
        p.boxes.resize(p.renderers.size());
        props_.push_back(std::move(p));
    }
}

bool ShowroomClearView::FindVehicle() {
    GameObject* v = shown_.get();
    if (!v || v->IsDestroyed()) {
        v = GameObject::FindWithTag("Player");
        if (!v || v->IsDestroyed()) return false;  // the garage is replacing it: next frame
        shown_ = v;
        vehicleParts_.clear();
        for (Renderer* r : v->GetComponentsInChildren<Renderer>()) vehicleParts_.emplace_back(r);
    }
    // Bounds are read every frame (they are cached by the renderers): a part's mesh may arrive
    // after the vehicle does, and the camber panel moves the body.
    bool any = false;
    Bounds all;
    for (const Ref<Renderer>& r : vehicleParts_) {
        Renderer* rr = r.get();
        if (!rr || !rr->HasGeometry()) continue;
        if (!any)
            all = rr->bounds(), any = true;
        else
            all.Encapsulate(rr->bounds());
    }
    if (!any) return false;
    // Its middle and the corners of its inner part: the camera sees the vehicle when nothing
    // stands before these (the outer corners would catch the kerb and the platform's edge).
    shownBox_ = all;
    const Vector3 e = all.extents * 0.6f;
    sight_[0] = all.center;
    for (int i = 0; i < 8; ++i)
        sight_[i + 1] = all.center + Vector3(i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z);
    for (Prop& p : props_)
        for (size_t i = 0; i < p.renderers.size(); ++i) {
            Renderer* rr = p.renderers[i].get();
            p.boxes[i] = rr && rr->HasGeometry() ? rr->bounds() : Bounds();
        }
    return true;
}

bool ShowroomClearView::InTheWay(const Prop& p, float pad) const {
    // A sight line is blocked when it meets the prop before it reaches the vehicle (what stands
    // behind the vehicle is no matter); the prop is in the way when it blocks the line to the
    // vehicle's middle or a few of those to its corners, not when a thin pole crosses one.
    const Vector3 eye = transform()->Position();
    int blocked = 0;
    for (int s = 0; s < 9; ++s) {
        const float reach = SegmentEntry(eye, sight_[s], shownBox_).value_or(1.0f);
        bool hit = false;
        for (const Bounds& b : p.boxes) {
            if (b.extents == Vector3(0)) continue;  // nothing drawn there
            const Bounds grown(b.center, b.size() + Vector3(2 * pad));
            if (auto t = SegmentEntry(eye, sight_[s], grown); t && *t < reach) {
                hit = true;
                break;
            }
        }
        if (!hit) continue;
        if (s == 0) return true;
        if (++blocked >= 3) return true;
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
