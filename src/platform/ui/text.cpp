/*
 * Turns a string into positioned glyph quads and hands them to the UI draw list. Populate asks
 * GetLayout for quads in the rect's own units, then maps their corners through the object's
 * matrix. GetLayout works in scaled pixels: it decodes the text to code points, picks a size when
 * best fit is on, lets BreakLines cut the lines, and places the glyphs. Its result is cached until
 * an input or the font's atlas epoch changes. preferredWidth borrows the same code point and line
 * buffers, so it has to invalidate that cache.
 */
#include "platform/ui/text.h"

#include <cmath>

#include "platform/core/reflect.h"
#include "platform/core/transform.h"
#include "platform/ui/font.h"
#include "platform/ui/ui_draw_list.h"

namespace ew {

Text::Text() {
    color = Color(50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1);
}

Font* Text::ActiveFont() const {
    if (Font* f = font.get(); f && f->valid()) return f;
    return Font::Default(fontStyle == FontStyle::Bold);
}

float Text::PixelScale() const {
    Vector3 s = transform()->LossyScale();
    float v = std::fabs(s.y);
    // A scale near zero falls back to 1, because the layout divides by this value.
    return v > 1e-6f ? v : 1.0f;
}

// Cuts cps_ into lines of [begin, end) with widths in pixels at size px. Returns false when a word
// had to be split, which best fit treats as too large. With wrap off, maxW is ignored and only
// '\n' ends a line.
bool Text::BreakLines(Font& f, int px, float maxW, bool wrap, std::vector<Line>& lines) {
    lines.clear();
    bool fits = true;
    size_t lineStart = 0;
    float width = 0;
    size_t lastBreak = SIZE_MAX;  // index of the last space on this line
    float widthAtBreak = 0;
    // Running one step past the last code point closes the final line, so empty text still gives
    // one empty line.
    for (size_t i = 0; i <= cps_.size(); ++i) {
        if (i == cps_.size() || cps_[i] == '\n') {
            lines.push_back({lineStart, i, width});
            lineStart = i + 1;
            width = 0;
            lastBreak = SIZE_MAX;
            continue;
        }
        uint32_t c = cps_[i];
        float adv = f.GetGlyph(c, px).advance;
        if (i > lineStart) adv += f.Kerning(cps_[i - 1], c, static_cast<float>(px));
        // Requiring i > lineStart leaves at least one character on a line, so even a rect of zero
        // width makes progress.
        if (wrap && c != ' ' && width + adv > maxW + 0.01f && i > lineStart) {
            if (lastBreak != SIZE_MAX) {
                // Break at the last space; the space itself is dropped.
                lines.push_back({lineStart, lastBreak, widthAtBreak});
                lineStart = lastBreak + 1;
                // The loop's ++i lands on lineStart, so the carried word is measured again. For
                // "aa bb" at 10 pixels a character and maxW 40, the second b would reach 50: the
                // line closes as [0, 2) with width 20, and scanning resumes at index 3.
                i = lineStart - 1;
                width = 0;
                lastBreak = SIZE_MAX;
                continue;
            }
            // One word wider than the rect: break inside it.
            fits = false;
            lines.push_back({lineStart, i, width});
            lineStart = i;
            width = f.GetGlyph(c, px).advance;
            continue;
        }
        if (c == ' ') {
            lastBreak = i;
            widthAtBreak = width;
        }
        width += adv;
    }
    return fits;
}

const Text::Layout& Text::GetLayout() {
    Font* f = ActiveFont();
    const Rect r = rt_ ? rt_->rect() : Rect{};
    const float s = PixelScale();
    // The first three values get one bit each, so an overflow enum with a third value would run
    // into its neighbour.
    const int flags = int(horizontalOverflow) | int(verticalOverflow) << 1 | int(resizeTextForBestFit) << 2 |
                      int(fontStyle) << 3;
    // Colour is not part of the key, since Populate applies it on every call.
    if (f == cachedFont_ && f && f->atlasEpoch == cachedEpoch_ && text == cachedText_ && r == cachedRect_ &&
        s == cachedScale_ && fontSize == cachedSize_ && alignment == cachedAlign_ && flags == cachedFlags_ &&
        lineSpacing == cachedSpacing_ && resizeTextMinSize == cachedMin_ && resizeTextMaxSize == cachedMax_)
        return layout_;

    // Taken before any glyph is requested, to tell at the end whether the atlas was reset on the
    // way.
    const uint32_t startEpoch = f ? f->atlasEpoch : 0;
    layout_.glyphs.clear();
    layout_.lineCount = 0;
    layout_.width = layout_.height = 0;
    layout_.fontSizeUsed = static_cast<float>(fontSize);
    cachedFont_ = f;
    cachedText_ = text;
    cachedRect_ = r;
    cachedScale_ = s;
    cachedSize_ = fontSize;
    cachedAlign_ = alignment;
    cachedFlags_ = flags;
    cachedSpacing_ = lineSpacing;
    cachedMin_ = resizeTextMinSize;
    cachedMax_ = resizeTextMaxSize;
    if (!f) return layout_;

    cps_.clear();
    for (size_t i = 0; i < text.size();) cps_.push_back(NextCodepoint(text, i));

    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    const float maxW = r.width * s, maxH = r.height * s;
    auto pxOf = [&](float size) { return std::max(1, static_cast<int>(std::lround(size * s))); };
    auto lineH = [&](int px) { return f->LineHeight(static_cast<float>(px)) * lineSpacing; };

    float size = static_cast<float>(fontSize);
    if (resizeTextForBestFit) {
        // The largest size whose lines fit the rectangle; the minimum when none does.
        int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize), best = lo;
        // Binary search, relying on smaller sizes fitting whenever a larger one does. With limits
        // 10 and 40 it tries 25 first, then searches 26 to 40 if that fits, or 10 to 24 if not.
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            int px = pxOf(static_cast<float>(mid));
            bool ok = BreakLines(*f, px, maxW, wrap, lines_);
            float widest = 0;
            for (const Line& l : lines_) widest = std::max(widest, l.width);
            ok = ok && lines_.size() * lineH(px) <= maxH + 0.5f && (wrap || widest <= maxW + 0.5f);
            if (ok) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = static_cast<float>(best);
    }
    const int px = pxOf(size);
    layout_.fontSizeUsed = size;
    // Broken again because lines_ holds the last size tried, which need not be the best one.
    BreakLines(*f, px, maxW, wrap, lines_);
    const float lh = lineH(px);
    size_t shown = lines_.size();
    if (verticalOverflow == VerticalWrapMode::Truncate && lh > 0) {
        // Lines that do not fit are dropped; the first always shows, so a tight label is
        // still readable.
        size_t fit = static_cast<size_t>(std::floor((maxH + 0.5f) / lh));
        shown = std::min(shown, std::max<size_t>(fit, 1));
    }
    const float inv = 1.0f / s;
    const float blockH = static_cast<float>(shown) * lh;
    // The alignment value is row * 3 + column: 5 gives h = 2 and v = 1, right-aligned at middle
    // height.
    int h = static_cast<int>(alignment) % 3, v = static_cast<int>(alignment) / 3;
    // Top of the text block in pixels relative to the rect's bottom.
    float top = v == 0 ? maxH : v == 1 ? (maxH + blockH) * 0.5f : blockH;
    float ascent = f->Ascent(static_cast<float>(px));
    float descent = f->Descent(static_cast<float>(px));
    // Centre the glyph box (ascent..descent) inside each line's height.
    float lead = (lh - (ascent - descent)) * 0.5f;
    for (size_t li = 0; li < shown; ++li) {
        const Line& line = lines_[li];
        float w = line.width;
        // Trailing spaces do not push a centred or right-aligned line.
        for (size_t k = line.end; k > line.begin && cps_[k - 1] == ' '; --k)
            w -= f->GetGlyph(' ', px).advance;
        layout_.width = std::max(layout_.width, w * inv);
        float x = h == 0 ? 0 : h == 1 ? (maxW - w) * 0.5f : maxW - w;
        float baseline = top - static_cast<float>(li) * lh - lead - ascent;
        for (size_t i = line.begin; i < line.end; ++i) {
            uint32_t c = cps_[i];
            // The same kerning as in BreakLines, so the pen ends where the measured width says.
            if (i > line.begin) x += f->Kerning(cps_[i - 1], c, static_cast<float>(px));
            const Font::Glyph& g = f->GetGlyph(c, px);
            if (g.hasBitmap) {
                // Snap to whole pixels so glyphs stay crisp.
                float gx = std::round(x) + g.x0, gy = std::round(baseline) + g.y0;
                // Multiplying by inv takes pixels back to the rect's units, which Populate's
                // matrix scales up again.
                Rect q{r.x + gx * inv, r.y + gy * inv, (g.x1 - g.x0) * inv, (g.y1 - g.y0) * inv};
                layout_.glyphs.push_back({q, {g.u0, g.v0}, {g.u1, g.v1}});
            }
            x += g.advance;
        }
    }
    layout_.lineCount = static_cast<int>(shown);
    layout_.height = blockH * inv;
    cachedEpoch_ = f->atlasEpoch;
    // retrying_ limits this to one extra pass; text whose glyphs overflow the atlas by themselves
    // would otherwise recurse without end.
    if (f->atlasEpoch != startEpoch && !retrying_) {
        // The atlas filled up and was cleared while baking: the earlier glyphs' uvs are stale.
        retrying_ = true;
        // A null cached font makes the nested call miss the cache and build the quads anew.
        cachedFont_ = nullptr;
        GetLayout();
        retrying_ = false;
    }
    return layout_;
}

// Measures the widest line at fontSize without wrapping, in the rect's units; best fit plays no
// part.
float Text::preferredWidth() {
    Font* f = ActiveFont();
    if (!f) return 0;
    const float s = PixelScale();
    cps_.clear();
    for (size_t i = 0; i < text.size();) cps_.push_back(NextCodepoint(text, i));
    int px = std::max(1, static_cast<int>(std::lround(fontSize * s)));
    BreakLines(*f, px, 0, false, lines_);
    float widest = 0;
    for (const Line& l : lines_) widest = std::max(widest, l.width);
    cachedFont_ = nullptr;  // cps_/lines_ were reused
    return widest / s;
}

void Text::Populate(UiDrawList& out, float alpha) {
    if (text.empty() || !rt_) return;
    const Layout& l = GetLayout();
    if (l.glyphs.empty()) return;
    // Fetched after the layout, and used as the texture key for its quads.
    Font* f = ActiveFont();
    const uint32_t c = UiDrawList::Pack(DrawColor(alpha));
    const Matrix4x4& m = transform()->LocalToWorldMatrix();
    // The matrix's x axis, y axis and translation, with z dropped as the quads are flat.
    const Vector2 ax(m[0][0], m[0][1]), ay(m[1][0], m[1][1]), o(m[3][0], m[3][1]);
    UiTextureKey key{nullptr, f};
    for (const GlyphQuad& g : l.glyphs) {
        Vector2 a = g.rect.min(), b = g.rect.max();
        // Corners run bottom left, top left, top right, bottom right; uv below must keep the same
        // order or glyphs come out twisted.
        Vector2 p[4] = {o + ax * a.x + ay * a.y, o + ax * a.x + ay * b.y, o + ax * b.x + ay * b.y,
                        o + ax * b.x + ay * a.y};
        Vector2 uv[4] = {{g.uv0.x, g.uv0.y}, {g.uv0.x, g.uv1.y}, {g.uv1.x, g.uv1.y}, {g.uv1.x, g.uv0.y}};
        out.Quad(key, p, uv, c);
    }
}

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Base<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("alignment", &Text::alignment)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("verticalOverflow", &Text::verticalOverflow)
        .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .Field("resizeTextMinSize", &Text::resizeTextMinSize)
        .Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
}

}  // namespace ew
