/*
 * Converts between HSV and RGB, turns pointer positions into picks, and draws the square, the
 * strip and their markers as quads. Hue, saturation and brightness are the shared state: picks and
 * SetColor write them, and drawing reads them back. A press settles which area is being edited,
 * and drags stay with that area until the next press. Picking and drawing both work in shares of
 * the rectangle, using the same layout constants.
 */
#include "platform/ui/color_picker.h"

#include <algorithm>
#include <cmath>

#include "platform/core/reflect.h"
#include "platform/core/transform.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw_list.h"

namespace ew {

Color ColorPicker::HsvToRgb(float h, float s, float v) {
    // The whole part of h names one of six sectors and the fraction f is the way through it. For h
    // 0.25 with s and v at 1, h becomes 1.5, so sector 1 with f 0.5 gives q 0.5 and the colour
    // (0.5, 1, 0).
    h = Mathf::Repeat(h, 1.0f) * 6.0f;
    int i = static_cast<int>(std::floor(h)) % 6;
    float f = h - std::floor(h);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

void ColorPicker::RgbToHsv(const Color& c, float& h, float& s, float& v) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0;
    // Greys have no hue, and the divisions below need d above zero.
    if (d <= 0) {
        h = 0;
        return;
    }
    // With red largest and blue above green the quotient is negative, so 6 is added before the
    // remainder: (1, 0, 0.5) gives -0.5, then 5.5, and a hue of about 0.917.
    if (mx == c.r)
        h = std::fmod((c.g - c.b) / d + 6.0f, 6.0f);
    else if (mx == c.g)
        h = (c.b - c.r) / d + 2;
    else
        h = (c.r - c.g) / d + 4;
    h /= 6.0f;
}

Color ColorPicker::CurrentColor() const {
    Color c = HsvToRgb(hue, saturation, brightness);
    c.a = alphaValue;
    return c;
}

void ColorPicker::SetColor(const Color& c) {
    float h, s, v;
    RgbToHsv(c, h, s, v);
    if (s > 0 && v > 0) hue = h;  // keep the hue of greys and black where it was
    saturation = s;
    brightness = v;
    alphaValue = c.a;
}

bool ColorPicker::PickAt(Vector2 screen, bool notify) {
    RectTransform* rt = rectTransform();
    Vector2 local;
    if (!rt || !rt->ScreenToLocal(screen, local)) return false;
    const Rect& r = rt->rect();
    if (r.width <= 0 || r.height <= 0) return false;
    // Only ny is clamped, so a drag past the top or bottom holds the end value; nx stays raw
    // because it still has to choose the area.
    float nx = (local.x - r.x) / r.width, ny = std::clamp((local.y - r.y) / r.height, 0.0f, 1.0f);
    Area area = dragArea_;
    if (area == Area::None) {
        // The gap between the areas picks nothing: at width 200 the square ends at 160, the strip
        // starts at 170, and a press at 165 returns false.
        if (nx >= 0 && nx <= kSquareShare)
            area = Area::Square;
        else if (nx >= kStripStart && nx <= 1)
            area = Area::Strip;
        else
            return false;
    }
    if (area == Area::Square) {
        saturation = std::clamp(nx / kSquareShare, 0.0f, 1.0f);
        brightness = ny;
    } else {
        // Stays below 1, which HsvToRgb would wrap round to 0.
        hue = std::min(ny, 0.9999f);
    }
    dragArea_ = area;
    if (notify) onValueChanged.Invoke(CurrentColor());
    return true;
}

void ColorPicker::OnPointerDown(PointerEventData& e) {
    dragArea_ = Area::None;
    PickAt(e.position, true);
}

void ColorPicker::OnDrag(PointerEventData& e) {
    // A press that hit neither area leaves None, so dragging on into one picks nothing.
    if (dragArea_ != Area::None) PickAt(e.position, true);
}

void ColorPicker::Populate(UiDrawList& out, float alpha) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect& r = rt->rect();
    const Matrix4x4& m = transform()->LocalToWorldMatrix();
    // The matrix's x axis, y axis and origin, from which P maps shares of the rectangle to
    // positions.
    const Vector2 ax(m[0][0], m[0][1]), ay(m[1][0], m[1][1]), o(m[3][0], m[3][1]);
    auto P = [&](float x, float y) { return o + ax * (r.x + x * r.width) + ay * (r.y + y * r.height); };
    const float a = color.a * alpha * fadeAlpha_;
    auto pack = [&](Color c) {
        c = c * color;
        // The element's own opacity replaces the colour's alpha, so alphaValue does not show in
        // the picker.
        c.a = a;
        return UiDrawList::Pack(c);
    };
    const UiTextureKey white{};
    const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // The square: colour = v * lerp(white, hue, s). A grid keeps the GPU's per-triangle
    // interpolation close to that.
    constexpr int kGrid = 8;
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j) {
            float s0 = float(i) / kGrid, s1 = float(i + 1) / kGrid, v0 = float(j) / kGrid,
                  v1 = float(j + 1) / kGrid;
            Vector2 p[4] = {P(s0 * kSquareShare, v0), P(s0 * kSquareShare, v1), P(s1 * kSquareShare, v1),
                            P(s1 * kSquareShare, v0)};
            // Colours follow the corner order of p: low s and low v first, then high v, then high
            // s.
            uint32_t c[4] = {pack(HsvToRgb(hue, s0, v0)), pack(HsvToRgb(hue, s0, v1)),
                             pack(HsvToRgb(hue, s1, v1)), pack(HsvToRgb(hue, s1, v0))};
            out.Quad(white, p, uv, c);
        }
    // The hue strip, six exact linear segments.
    for (int k = 0; k < 6; ++k) {
        float h0 = k / 6.0f, h1 = (k + 1) / 6.0f;
        Vector2 p[4] = {P(kStripStart, h0), P(kStripStart, h1), P(1, h1), P(1, h0)};
        uint32_t c0 = pack(HsvToRgb(h0, 1, 1)), c1 = pack(HsvToRgb(h1 >= 1 ? 0.99999f : h1, 1, 1));
        uint32_t c[4] = {c0, c1, c1, c0};
        out.Quad(white, p, uv, c);
    }
    // Markers: a small ring on the square and a bar on the strip, dark on light colours.
    uint32_t mark = pack(brightness > 0.5f ? Color(0, 0, 0, 1) : Color(1, 1, 1, 1));
    float mx = saturation * kSquareShare, my = brightness;
    // Six canvas units expressed as shares of each side, so the marker stays square on a rectangle
    // that is not; the lower bound avoids dividing by zero.
    float dx = 6.0f / std::max(r.width, 1.0f), dy = 6.0f / std::max(r.height, 1.0f);
    // Each pass trims the full box to one edge, in the order bottom, top, left, right, with a
    // thickness of 0.3 * 6 = 1.8 units.
    for (int side = 0; side < 4; ++side) {
        float x0 = mx - dx, x1 = mx + dx, y0 = my - dy, y1 = my + dy;
        float t = 0.3f;
        if (side == 0) y1 = y0 + dy * t;
        if (side == 1) y0 = y1 - dy * t;
        if (side == 2) x1 = x0 + dx * t;
        if (side == 3) x0 = x1 - dx * t;
        Vector2 p[4] = {P(x0, y0), P(x0, y1), P(x1, y1), P(x1, y0)};
        out.Quad(white, p, uv, mark);
    }
    float hy = hue, hd = 2.0f / std::max(r.height, 1.0f);
    Vector2 p[4] = {P(kStripStart - 0.01f, hy - hd), P(kStripStart - 0.01f, hy + hd), P(1.01f, hy + hd),
                    P(1.01f, hy - hd)};
    out.Quad(white, p, uv, pack(Color(0.1f, 0.1f, 0.1f, 1)));
}

void ColorPicker::Reflect(TypeBuilder<ColorPicker>& t) {
    t.Base<Graphic>()
        .Field("hue", &ColorPicker::hue)
        .Field("saturation", &ColorPicker::saturation)
        .Field("brightness", &ColorPicker::brightness);
}

}  // namespace ew
