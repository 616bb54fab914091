/*
 * Collects triangles into shared vertex and index arrays and groups them into batches, one per run
 * of shapes with the same texture key. Quad and Fan first book their indices through Use, then
 * append vertices and indices that count from the start of the whole list.
 */
#include "platform/ui/ui_draw_list.h"

#include <algorithm>

namespace ew {

// Clamps each channel to 0..1 and rounds to the nearest byte, so 0.5 becomes 128. Red 1, green
// 0.5, blue 0, alpha 1 packs to 0xFF0080FF.
uint32_t UiDrawList::Pack(const Color& c) {
    auto b = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

// Must run before the indices are appended, since a new batch starts at the current end of the
// array. Only the last batch can grow, which keeps the draw order: quads with keys A, A, B, A give
// batches of 12, 6 and 6 indices.
void UiDrawList::Use(const UiTextureKey& key, uint32_t indexCount) {
    if (batches.empty() || !(batches.back().key == key))
        batches.push_back({key, static_cast<uint32_t>(indices.size()), 0});
    batches.back().indexCount += indexCount;
}

void UiDrawList::Quad(const UiTextureKey& key, const Vector2 p[4], const Vector2 uv[4], uint32_t rgba) {
    const uint32_t c[4] = {rgba, rgba, rgba, rgba};
    Quad(key, p, uv, c);
}

void UiDrawList::Quad(const UiTextureKey& key, const Vector2 p[4], const Vector2 uv[4],
                      const uint32_t rgba[4]) {
    Use(key, 6);
    auto base = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back({p[i].x, p[i].y, uv[i].x, uv[i].y, rgba[i]});
    // Two triangles that share the diagonal from the first corner to the third.
    const uint32_t idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices.insert(indices.end(), idx, idx + 6);
}

void UiDrawList::Fan(const UiTextureKey& key, const Vector2* p, const Vector2* uv, int count, uint32_t rgba) {
    // Leaves before Use, so a degenerate shape adds no empty batch. Otherwise n points give n - 2
    // triangles; 5 points make 9 indices.
    if (count < 3) return;
    Use(key, static_cast<uint32_t>(3 * (count - 2)));
    auto base = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i < count; ++i) vertices.push_back({p[i].x, p[i].y, uv[i].x, uv[i].y, rgba});
    for (int i = 1; i + 1 < count; ++i) {
        indices.push_back(base);
        indices.push_back(base + static_cast<uint32_t>(i));
        indices.push_back(base + static_cast<uint32_t>(i) + 1);
    }
}

}  // namespace ew
