#pragma once
// Font: a TrueType face (stb_truetype) with a glyph atlas baked on demand per pixel size.
// Metrics and layout need no GL; the atlas pixels (one byte per texel, coverage) are uploaded by
// the UI renderer whenever `atlasVersion` moves. When the atlas fills up it is cleared and
// `atlasEpoch` moves, which tells texts to lay out again.
#include <stb_truetype.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/data/asset.h"

namespace ew {

class Font : public Asset {
public:
    struct Glyph {
        float advance = 0;                     // pixels
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bitmap box relative to the pen, pixels, y up
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas uvs (v0 at y0)
        bool hasBitmap = false;
    };

    // False (and one log line) when the file is missing or not a font.
    bool LoadFromFile(const std::string& file);
    bool LoadFromMemory(std::vector<uint8_t> bytes, std::string_view what);
    bool valid() const { return valid_; }

    // The bundled face: the asset "fonts/DejaVuSans[-Bold].ttf" when present, else the system's
    // DejaVu. Null only when neither can be read (logged once).
    static Font* Default(bool bold = false);

    // Size is the em size in pixels.
    float Ascent(float size) const { return ascent_ * Scale(size); }
    float Descent(float size) const { return descent_ * Scale(size); }  // negative
    float LineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * Scale(size); }
    float Advance(uint32_t codepoint, float size) const;
    float Kerning(uint32_t a, uint32_t b, float size) const;
    // Bakes the glyph into the atlas at the rounded pixel size if it is not there yet.
    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);

    static constexpr int kAtlasSize = 1024;
    const std::vector<uint8_t>& atlas() const { return atlas_; }
    uint32_t atlasVersion = 0;
    uint32_t atlasEpoch = 0;

    // GL name owned by the renderer (0 until uploaded), and the context it belongs to.
    mutable unsigned glTexture = 0;
    mutable unsigned glGeneration = 0;
    mutable uint32_t glVersion = ~0u;

private:
    float Scale(float size) const { return size * emScale_; }
    int GlyphIndex(uint32_t codepoint) const;
    void ResetAtlas();

    std::vector<uint8_t> data_;
    stbtt_fontinfo info_{};
    bool valid_ = false;
    float emScale_ = 0;  // pixels per font unit at size 1
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
    mutable std::unordered_map<uint32_t, int> indexCache_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::vector<uint8_t> atlas_;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
};

// Decodes one UTF-8 code point at s[i], advancing i; bad bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i);

}  // namespace ew
