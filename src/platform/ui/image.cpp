/*
 * Turns pictures and plain colours into triangles for the UI draw list. Populate works in the
 * element's local units: it settles the colour, takes the rectangle from DrawRect, then emits a
 * whole quad, a cropped quad or a radial fan. Points go through Affine to screen pixels just
 * before they are handed over, so the fill and aspect steps need not know about rotation or scale.
 * RawImage shares the quad helper but has no fill or aspect step.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/reflect.h"
#include "platform/core/transform.h"
#include "platform/render/texture2d.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw_list.h"

namespace ew {
namespace {

// The 2-D part of a column-major matrix: two axis columns and the translation, with z dropped
// because UI elements are flat.
struct Affine {
    Vector2 ax, ay, o;
    explicit Affine(const Matrix4x4& m) : ax(m[0][0], m[0][1]), ay(m[1][0], m[1][1]), o(m[3][0], m[3][1]) {}
    Vector2 operator()(Vector2 p) const { return o + ax * p.x + ay * p.y; }
};

// Corners run bottom-left, top-left, top-right, bottom-right in local space, and uv follows the
// same order; uv0 belongs to the minimum corner.
void RectQuad(UiDrawList& out, const UiTextureKey& key, const Affine& a, Rect r, Vector2 uv0, Vector2 uv1,
              uint32_t c) {
    Vector2 p[4] = {a(r.min()), a({r.x, r.y + r.height}), a(r.max()), a({r.x + r.width, r.y})};
    Vector2 uv[4] = {uv0, {uv0.x, uv1.y}, uv1, {uv1.x, uv0.y}};
    out.Quad(key, p, uv, c);
}

}  // namespace

Rect Image::DrawRect() const {
    Rect r = rt_ ? rt_->rect() : Rect{};
    const Texture2D* tex = sprite.get();
    if (!preserveAspect || !tex || tex->width() <= 0 || tex->height() <= 0 || r.width <= 0 || r.height <= 0)
        return r;
    // A square picture in a 200 x 100 rectangle has aspect 1 against 2, so it becomes 100 wide and
    // shifts right by 50 to stay centred.
    float aspect = float(tex->width()) / float(tex->height());
    if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

void Image::Populate(UiDrawList& out, float alpha) {
    if (!rt_) return;
    const Color col = DrawColor(alpha);
    if (col.a <= 0) return;
    const uint32_t c = UiDrawList::Pack(col);
    const Affine a(transform()->LocalToWorldMatrix());
    const UiTextureKey key{sprite.get(), nullptr};
    Rect r = DrawRect();
    if (type == Type::Simple) {
        RectQuad(out, key, a, r, {0, 0}, {1, 1}, c);
        return;
    }
    float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        Vector2 mn = r.min(), mx = r.max(), uv0{0, 0}, uv1{1, 1};
        // The uv range is cut along with the rectangle, so the picture is cropped, not squeezed:
        // from the right at 0.25, a 0..100 span becomes 75..100 with u from 0.75 to 1.
        if (fillOrigin == 1) {
            mn[axis] = mx[axis] - (mx[axis] - mn[axis]) * amount;
            uv0[axis] = 1 - amount;
        } else {
            mx[axis] = mn[axis] + (mx[axis] - mn[axis]) * amount;
            uv1[axis] = amount;
        }
        RectQuad(out, key, a, Rect{mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}, uv0, uv1, c);
        return;
    }
    // Radial: a fan from the centre along the rectangle's edge, starting at the origin side
    // and sweeping clockwise (or not) by amount x 360 degrees.
    const Vector2 ctr = r.center(), half = r.size() * 0.5f;
    // An empty rectangle would divide by zero in the uv step below.
    if (half.x <= 0 || half.y <= 0) return;
    static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left; degrees from +x
    const float start = kStart[std::clamp(fillOrigin, 0, 3)];
    const float dir = fillClockwise ? -1.0f : 1.0f;
    const float sweep = amount * 360.0f;
    // Follows a ray from the centre to the first side it meets; 1e9 rules out a pair of sides the
    // ray runs parallel to.
    auto edge = [&](float deg) {
        float rad = deg * Mathf::Deg2Rad;
        Vector2 d(std::cos(rad), std::sin(rad));
        float t = std::min(std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e9f,
                           std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e9f);
        return ctr + d * t;
    };
    // At most seven are used: centre, start, four corners and end.
    Vector2 pts[12], uvs[12];
    int n = 0;
    auto add = [&](Vector2 p) {
        pts[n] = a(p);
        uvs[n] = {(p.x - r.x) / r.width, (p.y - r.y) / r.height};
        ++n;
    };
    add(ctr);
    add(edge(start));
    // Corners lie at the diagonal angles; walk to each one inside the sweep.
    const float cornerAng = std::atan2(half.y, half.x) * Mathf::Rad2Deg;
    const float corners[4] = {cornerAng, 180 - cornerAng, 180 + cornerAng, 360 - cornerAng};
    float along[4];
    // Angular distance from the start in the sweep's direction. For a square filled clockwise from
    // the bottom these sort to 45, 135, 225 and 315, so a half fill passes two corners.
    for (int i = 0; i < 4; ++i) along[i] = Mathf::Repeat((corners[i] - start) * dir, 360.0f);
    std::sort(along, along + 4);
    for (float s : along)
        if (s > 0 && s < sweep) add(edge(start + dir * s));
    add(edge(start + dir * sweep));
    out.Fan(key, pts, uvs, n, c);
}

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect);
}

void RawImage::Populate(UiDrawList& out, float alpha) {
    if (!rt_) return;
    const Color col = DrawColor(alpha);
    if (col.a <= 0) return;
    const Affine a(transform()->LocalToWorldMatrix());
    // uvRect holds a size, not a second corner: {0.25, 0, 0.5, 1} shows u from 0.25 to 0.75.
    RectQuad(out, UiTextureKey{texture.get(), nullptr}, a, rt_->rect(), {uvRect.x, uvRect.y},
             {uvRect.x + uvRect.z, uvRect.y + uvRect.w}, UiDrawList::Pack(col));
}

void RawImage::Reflect(TypeBuilder<RawImage>& t) {
    t.Base<Graphic>().Field("texture", &RawImage::texture).Field("uvRect", &RawImage::uvRect);
}

}  // namespace ew
