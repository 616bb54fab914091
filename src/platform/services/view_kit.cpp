/*
 * Builds simple interface pieces in code: panels, pill buttons and a close cross. PillButton is a
 * Panel with a Button and a caption on top, and a Panel gets its rounded corners from RoundedRect.
 * That draws a white shape with an alpha edge, tinted by the image's colour, and keeps it in
 * `shapes_` for reuse, so the returned texture pointers belong to the kit.
 */
#include "platform/services/view_kit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/texture2d.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_build.h"

namespace ew {

ViewKit::ViewKit() = default;
ViewKit::~ViewKit() = default;

Texture2D* ViewKit::RoundedRect(Vector2 size, float radius) {
    // Half the canvas size, at most 512 px a side: enough for smooth edges on a phone.
    const float s = std::min(0.5f, 512.0f / std::max({size.x, size.y, 1.0f}));
    // 800x200 is halved to 400x100; 2048x1024 takes the 512 limit, a scale of 0.25, and becomes
    // 512x256.
    const int w = std::max(4, static_cast<int>(std::lround(size.x * s)));
    const int h = std::max(4, static_cast<int>(std::lround(size.y * s)));
    // Capped at half the shorter side so the opposite arcs cannot overlap and the clamp bounds
    // below stay in order.
    const int r = std::clamp(static_cast<int>(std::lround(radius * s)), 0, std::min(w, h) / 2);
    // Compared after scaling and rounding, so requests that end at the same pixel sizes share one
    // texture.
    for (const Shape& sh : shapes_)
        if (sh.w == w && sh.h == h && sh.r == r) return sh.tex.get();
    auto tex = std::make_unique<Texture2D>(w, h, false, true);
    tex->wrapMode = TextureWrapMode::Clamp;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance outside the inner rectangle whose corners are the arc centres.
            const float cx = std::clamp(x + 0.5f, static_cast<float>(r), static_cast<float>(w - r));
            const float cy = std::clamp(y + 0.5f, static_cast<float>(r), static_cast<float>(h - r));
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // The edge fades over one pixel: with r = 20, a distance of 19.5 gives 1, 20 gives 0.5
            // and 20.5 gives 0.
            const float a = r > 0 ? std::clamp(r - d + 0.5f, 0.0f, 1.0f) : 1.0f;
            px[(static_cast<size_t>(y) * w + x) * 4 + 3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    tex->SetPixels32(px);
    tex->Apply(false);
    // Taken before the move below empties `tex`.
    Texture2D* out = tex.get();
    shapes_.push_back({w, h, r, std::move(tex)});
    return out;
}

Image* ViewKit::Panel(std::string_view name, Component* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                      float radius, Color color) {
    // The anchor doubles as the pivot, so a panel anchored to a corner is placed by that same
    // corner.
    return Panel(name, parent, anchor, pos, size, anchor, radius, color);
}

Image* ViewKit::Panel(std::string_view name, Component* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                      Vector2 pivot, float radius, Color color) {
    auto* img = UiElement(name, parent, anchor, pos, size, pivot)->gameObject()->AddComponent<Image>();
    img->color = color;
    if (radius > 0) img->sprite = RoundedRect(size, radius);
    return img;
}

Button* ViewKit::PillButton(std::string_view name, Component* parent, Vector2 anchor, Vector2 pos,
                            Vector2 size, std::string caption, int fontSize, Color fill, Color textColor,
                            std::function<void()> onClick) {
    // A radius of half the height makes the ends semicircles: 40 for a height of 80.
    Image* img = Panel(name, parent, anchor, pos, size, size.y * 0.5f, fill);
    auto* b = img->gameObject()->AddComponent<Button>();
    b->onClick.AddListener([fn = std::move(onClick)](const ArgValue&) {
        // Calling an empty std::function would throw, so a button may be made without an action.
        if (fn) fn();
    });
    // The caption is centred and 24 narrower than the button, which leaves 12 on each side.
    if (!caption.empty())
        UiLabel("Caption", img, {0.5f, 0.5f}, {0, 0}, {size.x - 24, size.y}, std::move(caption), fontSize,
                TextAnchor::MiddleCenter, textColor, true);
    return b;
}

void ViewKit::CloseMark(Component* parent, float size, float thickness, Color color) {
    for (float angle : {45.0f, -45.0f}) {
        // `size` is the bar's length before it is turned, so a 40-long bar spans about 28 each
        // way, plus a little for its thickness.
        RectTransform* bar = UiElement("Mark", parent, {0.5f, 0.5f}, {0, 0}, {size, thickness});
        bar->transform()->SetLocalEulerAngles({0, 0, angle});
        auto* img = bar->gameObject()->AddComponent<Image>();
        img->color = color;
        img->raycastTarget = false;
    }
}

}  // namespace ew
