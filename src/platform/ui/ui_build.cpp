/*
 * Creates UI objects from code, each a new GameObject in its parent's scene with a RectTransform
 * on it. The UiElement that takes a pivot does the work; the other builders go through it, and
 * UiStretch and UiLabel then adjust the element they get back.
 */
#include "platform/ui/ui_build.h"

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace ew {

RectTransform* UiElement(std::string_view name, Component* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                         Vector2 pivot) {
    auto* g = new GameObject(name, parent->gameObject()->scene());
    g->transform()->SetParent(parent->transform(), false);
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

RectTransform* UiElement(std::string_view name, Component* parent, Vector2 anchor, Vector2 pos,
                         Vector2 size) {
    return UiElement(name, parent, anchor, pos, size, anchor);
}

RectTransform* UiStretch(std::string_view name, Component* parent, float inset) {
    RectTransform* rt = UiElement(name, parent, {0, 0}, {0, 0}, {0, 0});
    rt->StretchToParent();
    // The offsets come after StretchToParent because they are measured from the anchors it
    // spreads; an inset of 10 in a 200 by 100 parent leaves 180 by 80.
    rt->SetOffsetMin({inset, inset});
    rt->SetOffsetMax({-inset, -inset});
    return rt;
}

Text* UiLabel(std::string_view name, Component* parent, Vector2 anchor, Vector2 pos, Vector2 size,
              std::string text, int fontSize, TextAnchor align, Color color, bool bold) {
    auto* t = UiElement(name, parent, anchor, pos, size)->gameObject()->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = color;
    // Keeps the label out of UiSystem's hit list, so a press on a button's caption lands on the
    // image behind it.
    t->raycastTarget = false;
    if (bold) t->fontStyle = FontStyle::Bold;
    return t;
}

}  // namespace ew
