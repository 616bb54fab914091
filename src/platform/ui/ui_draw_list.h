#pragma once
// The UI's triangles for one frame, in screen pixels (y up), batched by texture in draw order.
// Built headless; the GL renderer only uploads and draws it. Vectors keep their capacity from
// frame to frame, so building allocates nothing once warmed up.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace ew {

class Texture;
class Font;

struct UiVertex {
    float x, y;
    float u, v;
    uint32_t rgba;  // 8 bits per channel, r in the low byte
};

// What a batch samples: nothing (plain colour), a texture, or a font's glyph atlas.
struct UiTextureKey {
    const Texture* texture = nullptr;
    const Font* font = nullptr;
    bool operator==(const UiTextureKey&) const = default;
};

struct UiBatch {
    UiTextureKey key;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class UiDrawList {
public:
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiBatch> batches;

    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
    static uint32_t Pack(const Color& c);
    // A quad from four screen corners (bl, tl, tr, br) and their uvs.
    void Quad(const UiTextureKey& key, const Vector2 p[4], const Vector2 uv[4], uint32_t rgba);
    void Quad(const UiTextureKey& key, const Vector2 p[4], const Vector2 uv[4], const uint32_t rgba[4]);
    // A fan around p[0] (convex polygons).
    void Fan(const UiTextureKey& key, const Vector2* p, const Vector2* uv, int count, uint32_t rgba);
    size_t QuadCount() const { return indices.size() / 6; }

private:
    void Use(const UiTextureKey& key, uint32_t indexCount);
};

}  // namespace ew
