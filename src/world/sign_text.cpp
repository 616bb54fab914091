/*
 * Paints a sign's text into a texture on the CPU and shows it on one material slot of the object.
 * Start draws once unless SetText did so earlier, and SetText redraws each time. Draw runs in
 * order: fill the panel, fit and centre the text, copy glyph coverage from the font atlas, hand
 * the pixels to the texture, then put the texture on the face material. picture_ and face_ are
 * made on first need and reused.
 */
#include "world/sign_text.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture2d.h"
#include "platform/ui/font.h"

namespace ew {

namespace {
constexpr int kWidth = 512, kHeight = 160;
}

// Defined here, where the includes give the complete Texture2D and Material that destroying
// picture_ and face_ needs.
SignText::SignText() = default;
SignText::~SignText() = default;

void SignText::Start() {
    if (!hasDrawn_) Draw();
}

void SignText::SetText(std::string value) {
    text = std::move(value);
    Draw();
}

void SignText::Draw() {
    hasDrawn_ = true;
    if (!picture_) picture_ = std::make_unique<Texture2D>(kWidth, kHeight, true, false);
    std::vector<uint8_t> px(static_cast<size_t>(kWidth) * kHeight * 4);
    // Blends one pixel towards c by a, without bounds checks, so callers must stay inside the
    // panel. Over 0, a top of 1 at a = 0.5 gives 128.
    auto put = [&](int x, int y, const Color& c, float a) {
        uint8_t* p = &px[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
        for (int k = 0; k < 3; ++k) {
            float base = p[k] / 255.0f, top = k == 0 ? c.r : k == 1 ? c.g : c.b;
            p[k] = static_cast<uint8_t>(std::clamp(base + (top - base) * a, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
        p[3] = 255;
    };
    // A panel with a white border, as road signs have.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Bands from the edge inwards: 10 pixels of backColor, 6 of textColor, then backColor.
            // At mid-height x = 5, 12 and 16 fall in one each.
            bool border = x < 10 || y < 10 || x >= kWidth - 10 || y >= kHeight - 10;
            bool inner = x < 16 || y < 16 || x >= kWidth - 16 || y >= kHeight - 16;
            put(x, y, border ? backColor : inner ? textColor : backColor, 1);
        }
    Font* font = Font::Default(true);
    if (font && !text.empty()) {
        // Largest size that fits the panel, at most 60% of its height.
        float size = kHeight * 0.6f;
        auto width = [&](float s) {
            float w = 0;
            // NextCodepoint moves i on, hence no step in the loop header.
            for (size_t i = 0; i < text.size();) w += font->Advance(NextCodepoint(text, i), s);
            return w;
        };
        float w = width(size);
        // A text 580 wide at size 96 shrinks to 96 * 464 / 580 = 76.8; w is measured again because
        // the centring below uses it.
        if (w > kWidth - 48) size *= (kWidth - 48) / w, w = width(size);
        int pixelSize = static_cast<int>(size);
        float pen = (kWidth - w) * 0.5f;
        float baseline = (kHeight - (font->Ascent(size) + font->Descent(size))) * 0.5f;
        const auto& atlas = font->atlas();
        for (size_t i = 0; i < text.size();) {
            uint32_t cp = NextCodepoint(text, i);
            const Font::Glyph& g = font->GetGlyph(cp, pixelSize);
            if (g.hasBitmap && g.x1 > g.x0 && g.y1 > g.y0) {
                for (int y = static_cast<int>(baseline + g.y0); y < static_cast<int>(baseline + g.y1); ++y)
                    for (int x = static_cast<int>(pen + g.x0); x < static_cast<int>(pen + g.x1); ++x) {
                        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                        // The pixel's centre as a fraction of the glyph box, used to look up the
                        // nearest atlas texel; the size test above keeps the divisors above 0.
                        float fx = (x + 0.5f - pen - g.x0) / (g.x1 - g.x0),
                              fy = (y + 0.5f - baseline - g.y0) / (g.y1 - g.y0);
                        int ax = std::clamp(static_cast<int>((g.u0 + fx * (g.u1 - g.u0)) * Font::kAtlasSize),
                                            0, Font::kAtlasSize - 1);
                        int ay = std::clamp(static_cast<int>((g.v0 + fy * (g.v1 - g.v0)) * Font::kAtlasSize),
                                            0, Font::kAtlasSize - 1);
                        float a =
                            atlas[static_cast<size_t>(ay) * Font::kAtlasSize + static_cast<size_t>(ax)] /
                            255.0f;
                        if (a > 0) put(x, y, textColor, a);
                    }
            }
            pen += g.advance;
        }
    }
    picture_->SetPixels32(px);
    picture_->Apply();
    drawn_ = text;
    // The face is one sub-mesh of the sign: its slot gets a material of this sign's own.
    for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(true)) {
        for (auto& slot : r->sharedMaterials) {
            Material* m = slot.get();
            // A redraw finds the slot by face_ itself, a first draw by the material's name.
            if (!m || (m != face_.get() && m->Name() != faceMaterial)) continue;
            if (!face_) {
                // A copy, so other objects that share the original material keep their own
                // picture.
                face_ = std::make_unique<Material>(*m);
                face_->SetName(faceMaterial);
            }
            face_->SetMainTexture(picture_.get());
            slot = face_.get();
            return;
        }
    }
    Debug::LogWarning("SignText on '{}': no part with the material '{}'; the text is not shown",
                      gameObject()->Name(), faceMaterial);
}

void SignText::Reflect(TypeBuilder<SignText>& t) {
    t.Field("text", &SignText::text)
        .Field("textColor", &SignText::textColor)
        .Field("backColor", &SignText::backColor)
        .Field("faceMaterial", &SignText::faceMaterial)
        .Method("SetText", &SignText::SetText);
}

}  // namespace ew
