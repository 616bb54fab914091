#pragma once
// Triangle meshes for the procedural models: boxes with bevels, cylinders, profile
// extrusions, lofts along a path. Faces are flat-shaded (the low-poly look) unless a shape
// asks for smooth normals. Every part has one builder; sub-meshes are per material.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace ew::content {

using glm::quat;
using glm::vec2;
using glm::vec3;

struct Vertex {
    vec3 pos;
    vec3 normal;
    vec2 uv;
};

struct SubMesh {
    int material = 0;
    std::vector<uint32_t> indices;
};

// How a face gets its texture coordinates.
enum class UvMode {
    Box,     // metres along the face's two main axes (tiling textures)
    SideZY,  // u from z, v from y, scaled into `uvRect` (livery sides)
    Unit,    // 0..1 over each quad
    Point,   // every vertex at (rect.x, rect.y): one spot's colour over the whole face
};

struct UvMap {
    UvMode mode = UvMode::Box;
    float scale = 1.0f;               // Box: texture repeats per metre
    vec2 zRange{0, 1}, yRange{0, 1};  // SideZY: the model span mapped onto the rectangle
    glm::vec4 rect{0, 0, 1, 1};       // SideZY: u0, v0, u1, v1 (u0 > u1 mirrors); Point: u, v
};

class MeshBuilder {
public:
    std::vector<Vertex> vertices;
    std::vector<SubMesh> subMeshes;

    bool Empty() const { return vertices.empty(); }
    // Placement of everything added next (part-local frame).
    void SetFrame(const vec3& offset, const quat& rotation = quat(1, 0, 0, 0)) {
        offset_ = offset;
        rotation_ = rotation;
    }
    void ResetFrame() { SetFrame(vec3(0)); }
    void SetUv(const UvMap& m) { uv_ = m; }
    void ResetUv() { uv_ = UvMap{}; }

    // A flat polygon (convex or simple concave, counter-clockwise seen from its normal side).
    void AddPolygon(const std::vector<vec3>& pts, int material);
    void AddQuad(vec3 a, vec3 b, vec3 c, vec3 d, int material);
    void AddTriangle(vec3 a, vec3 b, vec3 c, int material);
    // Axis-aligned box centred at `c`; `bevel` cuts every edge by that much (0: sharp).
    void AddBox(vec3 c, vec3 size, int material, float bevel = 0);
    // Cylinder along `axis` (unit), centred at `c`; caps optional; smooth sides.
    void AddCylinder(vec3 c, vec3 axis, float radius, float length, int segments, int material,
                     bool caps = true, float radius2 = -1);
    // Cone / frustum from a base circle up to a tip radius.
    void AddCone(vec3 base, float radius, float height, int segments, int material, float tipRadius = 0);
    // A low sphere (flat-shaded), squashed by `scale`.
    void AddSphere(vec3 c, vec3 scale, int rings, int segments, int material);
    // A side profile in (z, y) extruded across x from -width/2 to width/2, edges bevelled by `bevel`.
    // Caps use the current UV map; the ring uses Box mapping, except that with a side picture
    // (SideZY) the upward faces take the colour of the picture's top band, so a roof is painted
    // plainly instead of tiled with the side's stripes.
    void ExtrudeProfileX(const std::vector<vec2>& profileZY, float width, int material, float bevel = 0,
                         int capMaterial = -1);
    // A closed cross-section (x, y) swept along a path in the xz plane (roads, rails, kerbs).
    void Loft(const std::vector<vec3>& path, const std::vector<vec2>& sectionXY, int material,
              bool closed = false, float vPerMetre = 0.1f);
    // A surface of revolution around the x axis through `c`: profile points (radius, x offset),
    // running from the -x end round the outside to the +x end.
    void AddLatheX(vec3 c, const std::vector<vec2>& profileRX, int segments, int material,
                   bool smooth = true);
    // A wheel: tyre with tread and side walls, lying along x.
    void AddTyre(vec3 c, float radius, float width, int material, int segments = 20);
    // A flat face whose winding is chosen so its normal agrees with `outwardHint`.
    void AddOriented(const std::vector<vec3>& pts, vec3 outwardHint, int material);

    void Append(const MeshBuilder& o);
    void Bounds(vec3& lo, vec3& hi) const;
    size_t TriangleCount() const;

private:
    uint32_t AddVertex(vec3 p, vec3 n, vec2 uv);
    SubMesh& Sub(int material);
    vec2 UvFor(vec3 localPos, vec3 normal) const;
    vec3 offset_{0};
    quat rotation_{1, 0, 0, 0};
    UvMap uv_;
};

// Triangulates a simple polygon (ear clipping); returns index triples.
std::vector<uint32_t> Triangulate2D(const std::vector<vec2>& poly);

}  // namespace ew::content
