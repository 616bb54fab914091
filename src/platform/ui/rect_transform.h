#pragma once
// RectTransform: the 2-D layout of a UI element, beside the object's Transform.
//
// The rule: the layout owns the Transform's local position x and y (the pivot's place inside
// the parent's rectangle, in canvas units); rotation and scale stay the Transform's own, so game
// code turns needles and steering wheels through transform()->SetLocalEulerAngles as usual. A
// root canvas's Transform maps canvas units to screen pixels (origin bottom-left, y up), so
// transform()->Position() of any element is its pivot in screen pixels.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ew {

class Canvas;
class CanvasGroup;
class Graphic;
class Selectable;
class TypeRegistry;
template <class T>
class TypeBuilder;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};  // pivot relative to the anchors' reference point
    Vector2 sizeDelta{100, 100};     // size minus the anchors' span

    // Offsets of the lower-left and upper-right corners from their anchors.
    Vector2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vector2 offsetMax() const { return anchoredPosition + sizeDelta * (Vector2(1, 1) - pivot); }
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Stretches to fill the parent (anchors 0..1, no offsets).
    void StretchToParent();
    void SetSizeWithCurrentAnchors(bool horizontal, float size);

    // The rectangle in local units, relative to the pivot (as of the last layout).
    const Rect& rect() const { return rect_; }
    // Lays this element out inside its parent's rectangle now (the UI system does it every
    // frame before events and before drawing).
    void LayoutIn(const Rect& parentRect);
    // The four corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;
    Vector2 ScreenCenter() const;
    // Screen point to this element's local units; false when the element is degenerate.
    bool ScreenToLocal(Vector2 screen, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screen) const;

    static void Reflect(TypeBuilder<RectTransform>& t);

    // Per-element parts the UI system reaches without searching (set by those components).
    Graphic* graphic_ = nullptr;
    CanvasGroup* group_ = nullptr;
    Selectable* selectable_ = nullptr;
    Canvas* canvas_ = nullptr;

private:
    Rect rect_;
};

}  // namespace ew
