/*
 * Loads a TrueType face through stb_truetype, answers metric queries, and packs glyph bitmaps into
 * one atlas in rows called shelves. Until a load succeeds, advances and kerning are zero and
 * glyphs come back empty. Metric queries leave the atlas alone, while GetGlyph bakes on the first
 * request for a code point and size. A full atlas is cleared as a whole, so uvs and glyph
 * references obtained earlier stop being valid.
 */
#include "platform/ui/font.h"

#include <cmath>
#include <filesystem>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/read_file.h"

namespace ew {

uint32_t NextCodepoint(std::string_view s, size_t& i) {
    // Reads without a bounds check, so callers must pass i below s.size().
    auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask keeps the lead byte's payload bits, and each following byte adds six more. E2 82 AC
    // starts as 2, becomes 0x82 and ends as 0x20AC.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call starts on it and a valid character
        // after a broken one survives.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

bool Font::LoadFromFile(const std::string& file) {
    auto bytes = ReadFileBytes(file);
    if (!bytes) {
        Debug::LogError("Font: cannot read '{}'", file);
        return false;
    }
    return LoadFromMemory(std::move(*bytes), file);
}

bool Font::LoadFromMemory(std::vector<uint8_t> bytes, std::string_view what) {
    // stb_truetype keeps a pointer to the font bytes instead of copying them, so data_ must live
    // unchanged as long as info_ is used.
    data_ = std::move(bytes);
    int offset = data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info_, data_.data(), offset)) {
        Debug::LogError("Font: '{}' is not a TrueType font", what);
        valid_ = false;
        return false;
    }
    valid_ = true;
    emScale_ = stbtt_ScaleForMappingEmToPixels(&info_, 1.0f);
    stbtt_GetFontVMetrics(&info_, &ascent_, &descent_, &lineGap_);
    ResetAtlas();
    return true;
}

Font* Font::Default(bool bold) {
    static std::unique_ptr<Font> fonts[2];
    static bool tried[2] = {false, false};
    int i = bold ? 1 : 0;
    if (!tried[i]) {
        // Set before the search, so a missing font is looked for and logged once and not on every
        // call.
        tried[i] = true;
        const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
        std::string candidates[] = {Assets::FullPath(std::string("fonts/") + file),
                                    std::string("/usr/share/fonts/truetype/dejavu/") + file};
        for (const std::string& c : candidates) {
            // With an error code the check does not throw; a path that cannot be examined counts
            // as absent.
            std::error_code ec;
            if (!std::filesystem::exists(c, ec)) continue;
            auto f = std::make_unique<Font>();
            if (f->LoadFromFile(c)) {
                f->path = c;
                fonts[i] = std::move(f);
                break;
            }
        }
        if (!fonts[i]) Debug::LogError("Font: no usable {} font; texts will not show", file);
    }
    return fonts[i].get();
}

int Font::GlyphIndex(uint32_t cp) const {
    auto it = indexCache_.find(cp);
    if (it != indexCache_.end()) return it->second;
    int g = stbtt_FindGlyphIndex(&info_, static_cast<int>(cp));
    // Code points the face lacks have index 0, and that answer is cached as well.
    indexCache_.emplace(cp, g);
    return g;
}

float Font::Advance(uint32_t cp, float size) const {
    if (!valid_) return 0;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info_, GlyphIndex(cp), &adv, &lsb);
    return adv * Scale(size);
}

float Font::Kerning(uint32_t a, uint32_t b, float size) const {
    if (!valid_) return 0;
    return stbtt_GetGlyphKernAdvance(&info_, GlyphIndex(a), GlyphIndex(b)) * Scale(size);
}

void Font::ResetAtlas() {
    atlas_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    glyphs_.clear();
    // Starting at 1 leaves an empty texel along the atlas's left and top edges.
    shelfX_ = 1;
    shelfY_ = 1;
    shelfH_ = 0;
    ++atlasVersion;
    ++atlasEpoch;
}

const Font::Glyph& Font::GetGlyph(uint32_t cp, int px) {
    static const Glyph kEmpty{};
    if (!valid_ || px <= 0) return kEmpty;
    px = std::min(px, 256);
    // The size fills the low 16 bits, where the limit of 256 fits, and the code point sits above
    // it.
    uint64_t key = (static_cast<uint64_t>(cp) << 16) | static_cast<uint64_t>(px);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;

    int gi = GlyphIndex(cp);
    float scale = Scale(static_cast<float>(px));
    Glyph g;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info_, gi, &adv, &lsb);
    g.advance = adv * scale;
    int bx0, by0, bx1, by1;
    stbtt_GetGlyphBitmapBox(&info_, gi, scale, scale, &bx0, &by0, &bx1, &by1);
    int w = bx1 - bx0, h = by1 - by0;
    // Glyphs without an outline, such as a space, skip the atlas and are cached with just their
    // advance.
    if (w > 0 && h > 0) {
        // A glyph 30 wide at shelfX_ 1000 would need 1031 texels, so it opens a new shelf below
        // the tallest glyph of this one.
        if (shelfX_ + w + 1 > kAtlasSize) {
            shelfX_ = 1;
            shelfY_ += shelfH_ + 1;
            shelfH_ = 0;
        }
        if (shelfY_ + h + 1 > kAtlasSize) {
            // Full: start again; texts notice the new epoch and bake what they show.
            ResetAtlas();
            // Begins afresh because the reset has emptied glyphs_ and moved the shelf position.
            return GetGlyph(cp, px);
        }
        stbtt_MakeGlyphBitmap(&info_, &atlas_[static_cast<size_t>(shelfY_) * kAtlasSize + shelfX_], w, h,
                              kAtlasSize, scale, scale, gi);
        // stb's boxes are y-down from the baseline; ours are y-up.
        g.x0 = static_cast<float>(bx0);
        g.x1 = static_cast<float>(bx1);
        // The signs and the two ends swap together: by0 -10 and by1 2 become y0 -2 and y1 10.
        g.y0 = static_cast<float>(-by1);
        g.y1 = static_cast<float>(-by0);
        const float inv = 1.0f / kAtlasSize;
        g.u0 = shelfX_ * inv;
        g.u1 = (shelfX_ + w) * inv;
        g.v0 = (shelfY_ + h) * inv;  // atlas rows run downward from the top of the bitmap
        g.v1 = shelfY_ * inv;
        g.hasBitmap = true;
        shelfX_ += w + 1;
        shelfH_ = std::max(shelfH_, h);
        ++atlasVersion;
    }
    return glyphs_.emplace(key, g).first->second;
}

}  // namespace ew
