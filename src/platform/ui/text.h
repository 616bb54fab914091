#pragma once
// Text: a label laid out in its rectangle with the bundled font: size, style, colour,
// alignment, word wrapping, truncation, best fit. Layout runs headless and is cached until the
// text, the size, the rectangle or the pixel scale changes.
#include <string>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace ew {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold };

class Text : public Graphic {
public:
    Text();
    std::string text;
    Ref<Font> font;  // null: the bundled face of the style
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    void SetText(std::string_view t) { text = t; }

    struct GlyphQuad {
        Rect rect;         // local units
        Vector2 uv0, uv1;  // at rect min and max
    };
    struct Layout {
        std::vector<GlyphQuad> glyphs;
        int lineCount = 0;
        float fontSizeUsed = 0;  // after best fit
        float width = 0;         // widest line, local units
        float height = 0;        // lines shown x line height, local units
    };
    // Lays out for the current rect and pixel scale (cached).
    const Layout& GetLayout();
    float preferredWidth();  // unwrapped width of the text, local units

    void Populate(UiDrawList& out, float alpha) override;
    static void Reflect(TypeBuilder<Text>& t);

private:
    Font* ActiveFont() const;
    float PixelScale() const;
    struct Line {
        size_t begin, end;
        float width;  // pixels
    };
    // Breaks into lines at `px` pixels; false when a word alone is wider than the rect.
    bool BreakLines(Font& f, int px, float maxWidthPx, bool wrap, std::vector<Line>& lines);

    Layout layout_;
    std::vector<uint32_t> cps_;
    std::vector<Line> lines_;
    // cache key
    std::string cachedText_;
    Rect cachedRect_;
    float cachedScale_ = -1;
    int cachedSize_ = -1, cachedMin_ = -1, cachedMax_ = -1;
    TextAnchor cachedAlign_{};
    int cachedFlags_ = -1;
    float cachedSpacing_ = -1;
    const Font* cachedFont_ = nullptr;
    uint32_t cachedEpoch_ = 0;
    bool retrying_ = false;
};

}  // namespace ew
