/*
 * Works out a canvas's scale and root rectangle from the screen size in pixels, and registers the
 * canvas with the UI system while it is enabled. Enabling also links the canvas to the
 * RectTransform on its object, and the root test looks for that link on the ancestors. A scaler on
 * the same object copies its settings into the canvas on enabling and on each update, overwriting
 * values set there directly.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace ew {

float Canvas::ScaleFactorFor(int w, int h) const {
    // The fallback of 1 also keeps the logarithms below finite and the divisor in FitToScreen
    // above zero.
    if (!scaleWithScreenSize || referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0)
        return 1.0f;
    // Blend in log space so that a screen twice as wide and half as high keeps scale 1 at 0.5.
    float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // For 3840x1080 against 1920x1080, lw is 1 and lh is 0, so a match of 0.5 gives 2^0.5, about
    // 1.41.
    return std::exp2(lw + (lh - lw) * m);
}

bool Canvas::isRootCanvas() const {
    // The walk starts at the parent, so the canvas's own link does not count; a disabled canvas
    // above has cleared its link and does not count either.
    for (Transform* p = transform()->Parent(); p; p = p->Parent())
        if (auto* rt = p->gameObject()->GetComponent<RectTransform>(); rt && rt->canvas_) return false;
    return true;
}

void Canvas::FitToScreen(int w, int h) {
    scaleFactor_ = ScaleFactorFor(w, h);
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0.5f, 0.5f};
    // The size is in canvas units but the position below is in pixels, because the scale set on
    // this object applies to its contents and not to its own position. At 2560x1440 with scale
    // 1.333 the size is 1920x1080 and the position 1280, 720.
    rt->sizeDelta = {w / scaleFactor_, h / scaleFactor_};
    rt->anchoredPosition = {w * 0.5f, h * 0.5f};
    // A root canvas maps straight onto the screen, whatever object it hangs under.
    rt->LayoutIn(Rect{0, 0, 0, 0});
    Transform* t = transform();
    Vector3 s{scaleFactor_, scaleFactor_, scaleFactor_};
    if (t->LocalScale() != s) t->SetLocalScale(s);
    if (t->LocalRotation() != Quat::identity) t->SetLocalRotation(Quat::identity);
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    auto* rt = GetComponent<RectTransform>();
    if (rt) rt->canvas_ = this;
    UiSystem::Install(World::Get()).AddCanvas(this);
}

void Canvas::OnDisable() {
    if (auto* rt = GetComponent<RectTransform>(); rt && rt->canvas_ == this) rt->canvas_ = nullptr;
    if (UiSystem* ui = UiSystem::Current()) ui->RemoveCanvas(this);
}

void Canvas::OnDestroy() {
    OnDisable();
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("sortingOrder", &Canvas::sortingOrder)
        .Field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

void CanvasScaler::OnEnable() {
    Update();
}

void CanvasScaler::Update() {
    if (auto* c = GetComponent<Canvas>()) {
        c->scaleWithScreenSize = true;
        c->referenceResolution = referenceResolution;
        c->matchWidthOrHeight = matchWidthOrHeight;
    }
}

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
    t.Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

}  // namespace ew
