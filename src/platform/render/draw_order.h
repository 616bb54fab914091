#pragma once
// How a pass orders its draws. Opaque items are first gathered into their instanced groups (same
// render queue, shader, material, mesh and sub-mesh), which stay whole so the draw count does
// not grow; the groups then go roughly front to back (a coarse distance bucket of their nearest
// member), and within a bucket by shader and material so state changes stay few. Drawing near
// things first lets the depth test reject the pixels they hide before those are shaded.
// Transparent items go back to front, one by one.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace ew {

class Material;
class Mesh;

struct DrawItem {
    int queue = 2000;    // the material's render queue
    int kind = 0;        // the shader program drawn with
    float distance = 0;  // squared: camera to the renderer's box (opaque) or its origin (transparent)
    Material* material = nullptr;
    Mesh* mesh = nullptr;
    int submesh = 0;
    const Matrix4x4* model = nullptr;
    Vector4 tint{1, 1, 1, 1};  // the slot's colour multiplier, as a vertex colour
};

class DrawOrder {
public:
    // Buckets double in depth from 8 m: 0 under 8 m, 1 under 16 m ... 7 from 512 m on.
    static int DistanceBucket(float sqrDistance);
    // Same shader, material, mesh and sub-mesh next to each other (the shadow pass's order too).
    static void SortByState(std::vector<DrawItem>& items);
    // Instanced groups front to back; `scratch` keeps its capacity between frames.
    void SortOpaque(std::vector<DrawItem>& items);
    static void SortBackToFront(std::vector<DrawItem>& items);

private:
    struct Group {
        int queue, bucket, kind;
        Material* material;
        Mesh* mesh;
        int submesh;
        uint32_t begin, end;
    };
    std::vector<Group> groups_;
    std::vector<DrawItem> scratch_;
};

}  // namespace ew
