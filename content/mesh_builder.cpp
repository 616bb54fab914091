/*
 * Turns shapes into triangle lists, with one sub-mesh per material number. Flat faces go through
 * AddOriented, which picks the winding from a hint, or straight into AddPolygon, which
 * triangulates them and gives them vertices of their own. Cylinder sides, lofts and smooth lathe
 * bands write shared vertices and indices directly and check the winding themselves. The frame and
 * the UV map are state that a shape reads while it is added, so they must be set first, and
 * changing them later leaves existing vertices alone. ExtrudeProfileX and the Unit mapping swap
 * the UV map for a while and then put it back.
 */
#include "mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace ew::content {

namespace {
constexpr float kPi = 3.14159265358979f;

// Newell's method: every edge adds its share, so concave and slightly bent polygons still give a
// usable normal, facing the side from which the points run counter-clockwise. Before normalising,
// the length is twice the area: a unit square in xy gives (0, 0, 2).
vec3 Newell(const std::vector<vec3>& p) {
    vec3 n(0);
    for (size_t i = 0; i < p.size(); ++i) {
        const vec3& a = p[i];
        const vec3& b = p[(i + 1) % p.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    float l = glm::length(n);
    // Points on one line or in one spot enclose no area; straight up stands in for the normal so
    // that no NaN reaches the vertices.
    return l > 1e-12f ? n / l : vec3(0, 1, 0);
}

// Shoelace sum, positive when the points run counter-clockwise with x to the right and y up.
// Callers use just the sign, to bring a polygon into the winding they need.
float SignedArea(const std::vector<vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const vec2& u = p[i];
        const vec2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

// Gives two unit vectors square to `axis` with u x v = axis. `axis` must have unit length, or v
// comes out scaled.
void Basis(vec3 axis, vec3& u, vec3& v) {
    // The cross product with a parallel vector is zero, so an axis within about 26 degrees of
    // vertical is measured against x instead of y.
    vec3 ref = std::abs(axis.y) < 0.9f ? vec3(0, 1, 0) : vec3(1, 0, 0);
    u = glm::normalize(glm::cross(ref, axis));
    v = glm::cross(axis, u);
}
}  // namespace

// Ear clipping: cuts off one convex corner at a time until three are left. The triples keep the
// winding of the input, and fewer than three points give an empty list. A convex counter-clockwise
// quad 0..3 loses corner 0 first as (3, 0, 1), and the remaining ring gives (1, 2, 3).
std::vector<uint32_t> Triangulate2D(const std::vector<vec2>& polyIn) {
    std::vector<uint32_t> out;
    size_t n = polyIn.size();
    if (n < 3) return out;
    std::vector<uint32_t> idx(n);
    for (size_t i = 0; i < n; ++i) idx[i] = static_cast<uint32_t>(i);
    bool ccw = SignedArea(polyIn) > 0;
    // The convexity and inside tests below assume a counter-clockwise ring, so a clockwise one is
    // walked backwards and its triples are turned round again at the end.
    if (!ccw) std::reverse(idx.begin(), idx.end());
    auto cross = [&](uint32_t a, uint32_t b, uint32_t c) {
        vec2 p = polyIn[a], q = polyIn[b], r = polyIn[c];
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    // Strictly inside: a point on an edge or on a corner of the triangle does not block the ear,
    // so polygons that touch themselves can still be clipped.
    auto inside = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t p) {
        return cross(a, b, p) > 1e-9f && cross(b, c, p) > 1e-9f && cross(c, a, p) > 1e-9f;
    };
    size_t guard = 0;
    // A pass either removes one corner or leaves the loop, so n * n is a generous ceiling.
    while (idx.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            uint32_t a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
            // Reflex corners would cut outside the polygon, and straight ones would give a
            // triangle without area, so neither is taken as an ear.
            if (cross(a, b, c) <= 1e-9f) continue;
            bool ear = true;
            for (uint32_t p : idx)
                if (p != a && p != b && p != c && inside(a, b, c, p)) {
                    ear = false;
                    break;
                }
            if (!ear) continue;
            out.insert(out.end(), {a, b, c});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // degenerate: fan the rest
    }
    // Normally this emits the one triangle that is left; after a pass without an ear it fans
    // whatever remains from its first corner.
    for (size_t i = 1; i + 1 < idx.size(); ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
    if (!ccw)
        for (size_t i = 0; i < out.size(); i += 3) std::swap(out[i + 1], out[i + 2]);
    return out;
}

// Bakes the current frame into the vertex, so positions and normals are stored in the mesh's own
// space while the shapes work in part-local coordinates. The returned index is what the triangle
// lists refer to.
uint32_t MeshBuilder::AddVertex(vec3 p, vec3 n, vec2 uv) {
    vertices.push_back({offset_ + rotation_ * p, glm::normalize(rotation_ * n), uv});
    return static_cast<uint32_t>(vertices.size() - 1);
}

// Finds the sub-mesh of a material or starts a new one. The reference points into the vector, so
// it holds only until a call with a new material makes the vector grow; fetch it again after such
// calls.
SubMesh& MeshBuilder::Sub(int material) {
    for (auto& s : subMeshes)
        if (s.material == material) return s;
    subMeshes.push_back({material, {}});
    return subMeshes.back();
}

// Works on the part-local point, before the frame is applied, so a texture stays put on a part
// wherever that part is placed.
vec2 MeshBuilder::UvFor(vec3 p, vec3 n) const {
    switch (uv_.mode) {
        case UvMode::SideZY: {
            // The lower limit on the span avoids a division by zero when the range is empty.
            float tz = (p.z - uv_.zRange.x) / std::max(1e-4f, uv_.zRange.y - uv_.zRange.x);
            float ty = (p.y - uv_.yRange.x) / std::max(1e-4f, uv_.yRange.y - uv_.yRange.x);
            // image v grows downwards: the top of the span maps to rect.y
            return {uv_.rect.x + tz * (uv_.rect.z - uv_.rect.x),
                    uv_.rect.y + (1 - ty) * (uv_.rect.w - uv_.rect.y)};
        }
        case UvMode::Point:
            return {uv_.rect.x, uv_.rect.y};
        case UvMode::Unit:
        case UvMode::Box:
        default: {
            // Box mapping drops the axis the normal leans to most. Ties go to y first and then to
            // x, so a 45 degree slope between up and z is mapped from above, by x and z.
            vec3 a = glm::abs(n);
            float s = uv_.scale;
            if (a.y >= a.x && a.y >= a.z) return {p.x * s, p.z * s};
            // u grows to the right of someone facing the face (the written file mirrors x, so
            // in this frame the right of a viewer facing +z is -x), so lettering reads forwards.
            if (a.x >= a.z) return {p.z * s * (n.x > 0 ? 1.0f : -1.0f), -p.y * s};
            return {p.x * s * (n.z > 0 ? -1.0f : 1.0f), -p.y * s};
        }
    }
}

// Flattens the polygon onto its own plane, triangulates it there and uses the triples on the 3-D
// points. All corners get the same normal and are not shared with other faces, which makes the
// face flat-shaded. Fewer than three points add nothing.
void MeshBuilder::AddPolygon(const std::vector<vec3>& pts, int material) {
    if (pts.size() < 3) return;
    vec3 n = Newell(pts);
    vec3 u, v;
    Basis(n, u, v);
    std::vector<vec2> flat;
    flat.reserve(pts.size());
    // (u, v) with u x v = n keeps the winding: counter-clockwise in 2-D means n-facing
    for (auto& p : pts) flat.push_back({glm::dot(p, v), glm::dot(p, u)});
    auto tri = Triangulate2D(flat);
    // Triangulate2D counts from 0 within this polygon; adding the old vertex count turns its
    // numbers into mesh indices.
    uint32_t base = static_cast<uint32_t>(vertices.size());
    if (uv_.mode == UvMode::Unit) {
        // the face's own metre mapping, stretched to 0..1 over the face
        UvMap saved = uv_;
        // UvFor reads the member map, so the default one (Box, one repeat per metre) is put in
        // just to measure the face, and the caller's returns before the vertices are added. A face
        // of 2 by 0.5 metres then gets 0..1 in both directions.
        uv_ = UvMap{};
        std::vector<vec2> uv;
        vec2 lo(1e30f), hi(-1e30f);
        for (auto& p : pts)
            uv.push_back(UvFor(p, n)), lo = glm::min(lo, uv.back()), hi = glm::max(hi, uv.back());
        uv_ = saved;
        // A face without extent in one direction would otherwise divide by zero.
        vec2 span = glm::max(hi - lo, vec2(1e-6f));
        for (size_t i = 0; i < pts.size(); ++i) AddVertex(pts[i], n, (uv[i] - lo) / span);
    } else {
        for (auto& p : pts) AddVertex(p, n, UvFor(p, n));
    }
    SubMesh& s = Sub(material);
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        uint32_t a = base + tri[i], b = base + tri[i + 1], c = base + tri[i + 2];
        // make sure every triangle faces n
        vec3 tn = glm::cross(pts[tri[i + 1]] - pts[tri[i]], pts[tri[i + 2]] - pts[tri[i]]);
        // A triple whose cross product points against n gets two corners swapped, so the facing
        // never depends on the handedness of the flat projection.
        bool backwards = glm::dot(tn, n) < 0;
        if (backwards) std::swap(b, c);
        s.indices.insert(s.indices.end(), {a, b, c});
    }
}

// Reverses the points when their normal points away from the hint. The hint is in part-local space
// and need not have unit length, as only the sign of the dot product counts; at exactly zero the
// given order stays.
void MeshBuilder::AddOriented(const std::vector<vec3>& pts, vec3 hint, int material) {
    if (glm::dot(Newell(pts), hint) >= 0) {
        AddPolygon(pts, material);
    } else {
        std::vector<vec3> r(pts.rbegin(), pts.rend());
        AddPolygon(r, material);
    }
}

void MeshBuilder::AddQuad(vec3 a, vec3 b, vec3 c, vec3 d, int material) {
    AddPolygon({a, b, c, d}, material);
}
void MeshBuilder::AddTriangle(vec3 a, vec3 b, vec3 c, int material) {
    AddPolygon({a, b, c}, material);
}

// A sharp box is 6 quads, or 12 triangles. With a bevel the faces shrink and 12 chamfer quads and
// 8 corner triangles close the gaps, making 44 triangles. Sizes must not be negative, because
// std::clamp needs an upper limit that is not below the lower one.
void MeshBuilder::AddBox(vec3 c, vec3 size, int material, float bevel) {
    vec3 h = size * 0.5f;
    // The bevel stops at 90 % of the smallest half size so that no face shrinks to nothing: a box
    // 0.2 thick takes at most 0.09.
    float b = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.9f);
    vec3 in = h - vec3(b);
    auto P = [&](int axis, float sa, float s1, float s2) {
        // point on face (axis, sa) at the inset corner (s1, s2) of the other two axes
        vec3 p;
        int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
        p[axis] = sa * h[axis];
        p[a1] = s1 * in[a1];
        p[a2] = s2 * in[a2];
        return c + p;
    };
    for (int axis = 0; axis < 3; ++axis)
        for (float sa : {-1.0f, 1.0f}) {
            vec3 hint(0);
            hint[axis] = sa;
            AddOriented({P(axis, sa, -1, -1), P(axis, sa, 1, -1), P(axis, sa, 1, 1), P(axis, sa, -1, 1)},
                        hint, material);
        }
    if (b <= 0) return;
    // edge chamfers between face (i, si) and face (j, sj)
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3, k = (i + 2) % 3;
        for (float si : {-1.0f, 1.0f})
            for (float sj : {-1.0f, 1.0f}) {
                // A point on the face of `axis`, at the inset border next to face `other`; sk
                // picks the end of the edge along k. The chamfer joins two such points from each
                // of its two faces.
                auto on = [&](int axis, float sAxis, int other, float sOther, float sk) {
                    vec3 p;
                    p[axis] = sAxis * h[axis];
                    p[other] = sOther * in[other];
                    p[k] = sk * in[k];
                    return c + p;
                };
                vec3 hint(0);
                hint[i] = si, hint[j] = sj;
                AddOriented(
                    {on(i, si, j, sj, -1), on(i, si, j, sj, 1), on(j, sj, i, si, 1), on(j, sj, i, si, -1)},
                    hint, material);
            }
    }
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                // Each corner triangle takes one inset corner from each of the three faces that
                // meet there, and its sign vector serves as the outward hint.
                vec3 s(sx, sy, sz);
                vec3 a = c + vec3(sx * h.x, sy * in.y, sz * in.z);
                vec3 bb = c + vec3(sx * in.x, sy * h.y, sz * in.z);
                vec3 cc = c + vec3(sx * in.x, sy * in.y, sz * h.z);
                AddOriented({a, bb, cc}, s, material);
            }
}

// The side is one smooth strip of vertex pairs; the caps are separate polygons with flat normals,
// so the rim stays a hard edge. A negative radius2 means the same radius at both ends.
void MeshBuilder::AddCylinder(vec3 c, vec3 axis, float radius, float length, int segments, int material,
                              bool caps, float radius2) {
    axis = glm::normalize(axis);
    if (radius2 < 0) radius2 = radius;
    vec3 u, v;
    Basis(axis, u, v);
    vec3 b0 = c - axis * (length * 0.5f), b1 = c + axis * (length * 0.5f);
    SubMesh* s = &Sub(material);
    uint32_t base = static_cast<uint32_t>(vertices.size());
    // Tilts the side normals towards the narrower end. Going from radius 1 to 0 over length 1
    // gives a slope of 1, so the normals lean 45 degrees along the axis.
    float slope = (radius - radius2) / std::max(1e-4f, length);
    // One column more than there are segments: the last repeats the first position with u = 1
    // instead of 0, so the texture does not run backwards across the seam. Eight segments give 18
    // side vertices.
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        vec3 dir = u * std::cos(a) + v * std::sin(a);
        vec3 n = glm::normalize(dir + axis * slope);
        float uu = static_cast<float>(i) / static_cast<float>(segments);
        AddVertex(b0 + dir * radius, n, {uu, 1});
        AddVertex(b1 + dir * radius2, n, {uu, 0});
    }
    s = &Sub(material);
    for (int i = 0; i < segments; ++i) {
        uint32_t a0 = base + 2 * i, a1 = a0 + 1, c0 = a0 + 2, c1 = a0 + 3;
        // Stored positions and normals both carry the frame already, so their dot product tells
        // the facing under any rotation.
        vec3 tn = glm::cross(vertices[a1].pos - vertices[a0].pos, vertices[c0].pos - vertices[a0].pos);
        vec3 out = vertices[a0].normal;
        if (glm::dot(tn, out) >= 0)
            s->indices.insert(s->indices.end(), {a0, a1, c0, c0, a1, c1});
        else
            s->indices.insert(s->indices.end(), {a0, c0, a1, c0, c1, a1});
    }
    if (!caps) return;
    std::vector<vec3> bottom, top;
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        vec3 dir = u * std::cos(a) + v * std::sin(a);
        bottom.push_back(b0 + dir * radius);
        // An end that has shrunk to a point gets no cap.
        if (radius2 > 1e-4f) top.push_back(b1 + dir * radius2);
    }
    AddOriented(bottom, -axis, material);
    if (!top.empty()) AddOriented(top, axis, material);
}

void MeshBuilder::AddCone(vec3 base, float radius, float height, int segments, int material,
                          float tipRadius) {
    // AddCylinder would read a negative tip as "same radius", and a zero tip would collapse the
    // upper ring, so both become 0.001. That is still above its limit for a cap, so a pointed cone
    // ends in a tiny disc.
    if (tipRadius <= 0) tipRadius = 0.001f;
    AddCylinder(base + vec3(0, height * 0.5f, 0), vec3(0, 1, 0), radius, height, segments, material, true,
                tipRadius);
}

// `scale` holds the radius along each axis, not the diameter. Rings run from the +y pole to the -y
// pole, and the direction from the centre to the middle of a facet is its outward hint. With 6
// rings and 8 segments this gives 8 + 64 + 8 = 80 triangles.
void MeshBuilder::AddSphere(vec3 c, vec3 scale, int rings, int segments, int material) {
    auto P = [&](int r, int s) {
        float th = kPi * static_cast<float>(r) / static_cast<float>(rings);
        float ph = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        return c + scale * vec3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            vec3 a = P(r, s), b = P(r, s + 1), cc = P(r + 1, s + 1), d = P(r + 1, s);
            vec3 mid = (a + b + cc + d) * 0.25f;
            // In the first ring a and b are both the pole, and in the last one cc and d are, so
            // those facets are triangles with the doubled point left out.
            if (r == 0)
                AddOriented({a, cc, d}, mid - c, material);
            else if (r == rings - 1)
                AddOriented({a, b, cc}, mid - c, material);
            else
                AddOriented({a, b, cc, d}, mid - c, material);
        }
}

// Builds a ring of quads between -xin and xin along the full outline, then two caps at the full
// half width with a smaller outline, and bevel strips that join them. Without a bevel both
// outlines are the same and the ring reaches the caps.
void MeshBuilder::ExtrudeProfileX(const std::vector<vec2>& profileIn, float width, int material, float bevel,
                                  int capMaterial) {
    if (profileIn.size() < 3) return;
    if (capMaterial < 0) capMaterial = material;
    std::vector<vec2> prof = profileIn;  // (z, y)
    if (SignedArea(prof) < 0) std::reverse(prof.begin(), prof.end());
    size_t n = prof.size();
    std::vector<vec2> edgeOut(n);  // outward normal of edge i -> i+1 (counter-clockwise: (dy, -dz))
    for (size_t i = 0; i < n; ++i) {
        vec2 d = prof[(i + 1) % n] - prof[i];
        vec2 o(d.y, -d.x);
        float l = glm::length(o);
        edgeOut[i] = l > 1e-6f ? o / l : vec2(0, 1);
    }
    std::vector<vec2> inset(n);
    for (size_t i = 0; i < n; ++i) {
        // The two edge normals at a corner add up to its bisector, and the corner moves inwards by
        // `bevel` along it. At a right angle a bevel of 0.1 therefore moves it about 0.07 in z and
        // 0.07 in y.
        vec2 m = edgeOut[i] + edgeOut[(i + n - 1) % n];
        float l = glm::length(m);
        inset[i] = prof[i] - (l > 1e-6f ? m / l : vec2(0)) * bevel;
    }
    float hw = width * 0.5f, xin = hw - bevel;
    auto P3 = [](float x, vec2 zy) { return vec3(x, zy.y, zy.x); };
    UvMap saved = uv_;
    UvMap box;
    box.scale = saved.mode == UvMode::Box ? saved.scale : 0.5f;
    UvMap rightSide = saved;  // the right side mirrors u so the picture reads front-to-back on both sides
    std::swap(rightSide.rect.x, rightSide.rect.z);
    UvMap roof;
    roof.mode = UvMode::Point;
    // A single spot in the middle of the picture, 2 % below its top edge: the full rectangle 0..1
    // gives (0.5, 0.02).
    roof.rect = {(saved.rect.x + saved.rect.z) * 0.5f, saved.rect.y + 0.02f * (saved.rect.w - saved.rect.y),
                 0, 0};
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        vec3 hint(0, edgeOut[i].y, edgeOut[i].x);
        // Upward means a normal within 60 degrees of vertical, since its y must be above 0.5.
        uv_ = saved.mode == UvMode::SideZY && edgeOut[i].y > 0.5f ? roof : box;
        AddOriented({P3(-xin, prof[i]), P3(xin, prof[i]), P3(xin, prof[j]), P3(-xin, prof[j])}, hint,
                    material);
        if (bevel > 0) {
            // bevel strips continue the side picture, mirrored on the right like the side itself
            uv_ = saved.mode == UvMode::SideZY ? rightSide : saved;
            AddOriented({P3(xin, prof[i]), P3(hw, inset[i]), P3(hw, inset[j]), P3(xin, prof[j])},
                        hint + vec3(1, 0, 0), capMaterial);
            uv_ = saved;
            AddOriented({P3(-xin, prof[i]), P3(-hw, inset[i]), P3(-hw, inset[j]), P3(-xin, prof[j])},
                        hint + vec3(-1, 0, 0), capMaterial);
        }
    }
    // Without a bevel the loop ends with the ring's map still set, so the caller's must return
    // before the caps are mapped.
    uv_ = saved;
    std::vector<vec3> right, left;
    for (size_t i = 0; i < n; ++i) {
        right.push_back(P3(hw, inset[i]));
        left.push_back(P3(-hw, inset[i]));
    }
    if (uv_.mode == UvMode::SideZY) {
        uv_ = rightSide;
        AddOriented(right, vec3(1, 0, 0), capMaterial);
        uv_ = saved;
        AddOriented(left, vec3(-1, 0, 0), capMaterial);
    } else {
        AddOriented(right, vec3(1, 0, 0), capMaterial);
        AddOriented(left, vec3(-1, 0, 0), capMaterial);
    }
}

// Sets the section upright at every path point and joins the copies edge by edge. Each section
// edge has its own vertices, so creases stay sharp across the section while the shading runs
// smoothly along the path. The two ends are left open. An open section keeps its order: points
// running from -x to +x face up.
void MeshBuilder::Loft(const std::vector<vec3>& path, const std::vector<vec2>& sectionIn, int material,
                       bool closed, float vPerMetre) {
    if (path.size() < 2 || sectionIn.size() < 2) return;
    std::vector<vec2> sec = sectionIn;
    if (closed && SignedArea(sec) > 0) std::reverse(sec.begin(), sec.end());  // clockwise: (-dy, dx) is out
    size_t m = sec.size();
    std::vector<float> su(m, 0);
    for (size_t i = 1; i < m; ++i) su[i] = su[i - 1] + glm::length(sec[i] - sec[i - 1]);
    float sLen = std::max(1e-4f, su.back());
    std::vector<vec3> rights(path.size());
    std::vector<float> along(path.size(), 0);
    for (size_t i = 0; i < path.size(); ++i) {
        // Interior points take the direction between their two neighbours, the ends that of their
        // single neighbour. Height is dropped so the section does not tilt on slopes, and where no
        // horizontal direction is left, +z is used.
        vec3 f = path[std::min(i + 1, path.size() - 1)] - path[i > 0 ? i - 1 : 0];
        f.y = 0;
        f = glm::length(f) > 1e-6f ? glm::normalize(f) : vec3(0, 0, 1);
        // The right-hand side of the heading: travelling along +z, positive section x lands on +x.
        rights[i] = vec3(f.z, 0, -f.x);
        if (i > 0) along[i] = along[i - 1] + glm::length(path[i] - path[i - 1]);
    }
    SubMesh* s = &Sub(material);
    size_t edges = closed ? m : m - 1;
    for (size_t e = 0; e < edges; ++e) {
        size_t a = e, b = (e + 1) % m;
        vec2 d = sec[b] - sec[a];
        vec2 out2(-d.y, d.x);
        float l = glm::length(out2);
        out2 = l > 1e-6f ? out2 / l : vec2(0, 1);
        float ua = su[a] / sLen, ub = (b == 0 ? sLen : su[b]) / sLen;
        uint32_t base = static_cast<uint32_t>(vertices.size());
        for (size_t i = 0; i < path.size(); ++i) {
            vec3 n = rights[i] * out2.x + vec3(0, out2.y, 0);
            float vv = along[i] * vPerMetre;
            AddVertex(path[i] + rights[i] * sec[a].x + vec3(0, sec[a].y, 0), n, {ua, vv});
            AddVertex(path[i] + rights[i] * sec[b].x + vec3(0, sec[b].y, 0), n, {ub, vv});
        }
        s = &Sub(material);
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            uint32_t p0 = base + static_cast<uint32_t>(2 * i), p1 = p0 + 1, q0 = p0 + 2, q1 = p0 + 3;
            // The first triangle of each quad is compared with the stored normal, so the facing is
            // right whichever way the path turns.
            vec3 tn = glm::cross(vertices[p1].pos - vertices[p0].pos, vertices[q0].pos - vertices[p0].pos);
            if (glm::dot(tn, vertices[p0].normal) >= 0)
                s->indices.insert(s->indices.end(), {p0, p1, q0, q0, p1, q1});
            else
                s->indices.insert(s->indices.end(), {p0, q0, p1, q0, q1, p1});
        }
    }
}

// Turns every pair of neighbouring profile points into a band of quads round the x axis. The order
// of the profile decides which side is outside, so one listed from +x to -x would face inwards.
void MeshBuilder::AddLatheX(vec3 c, const std::vector<vec2>& prof, int segments, int material, bool smooth) {
    for (size_t k = 0; k + 1 < prof.size(); ++k) {
        vec2 p = prof[k], q = prof[k + 1];
        vec2 d = q - p;
        for (int i = 0; i < segments; ++i) {
            float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
            float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
            vec3 r0(0, std::cos(a0), std::sin(a0)), r1(0, std::cos(a1), std::sin(a1));
            vec3 A = c + vec3(p.y, 0, 0) + r0 * p.x, B = c + vec3(p.y, 0, 0) + r1 * p.x;
            vec3 C = c + vec3(q.y, 0, 0) + r1 * q.x, D = c + vec3(q.y, 0, 0) + r0 * q.x;
            // outward: the profile runs from the -x end round the outside to the +x end
            vec2 pn(d.y, -d.x);  // (radial, axial)
            vec3 rm = glm::normalize(r0 + r1);
            vec3 hint = rm * pn.x + vec3(pn.y, 0, 0);
            if (smooth && std::abs(d.x) > 1e-6f) {
                uint32_t base = static_cast<uint32_t>(vertices.size());
                // The normals follow the angle, so a band is smooth round the axis, but
                // neighbouring bands do not share vertices and meet in a crease.
                vec3 nA = glm::normalize(r0 * pn.x + vec3(pn.y, 0, 0)),
                     nB = glm::normalize(r1 * pn.x + vec3(pn.y, 0, 0));
                float u0 = static_cast<float>(i) / segments, u1 = static_cast<float>(i + 1) / segments;
                AddVertex(A, nA, {u0, 0});
                AddVertex(B, nB, {u1, 0});
                AddVertex(C, nB, {u1, 1});
                AddVertex(D, nA, {u0, 1});
                SubMesh& s = Sub(material);
                vec3 tn = glm::cross(B - A, C - A);
                // When the band starts on the axis, A and B coincide and the first triangle has no
                // area, so the second one decides the winding.
                if (glm::length(tn) < 1e-10f) tn = glm::cross(C - A, D - A);
                if (glm::dot(tn, hint) >= 0)
                    s.indices.insert(s.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
                else
                    s.indices.insert(s.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
            } else {
                // At radius zero two corners fall together; one is dropped, which leaves a
                // triangle.
                std::vector<vec3> pts;
                pts.push_back(A);
                if (p.x > 1e-5f) pts.push_back(B);
                pts.push_back(C);
                if (q.x > 1e-5f) pts.push_back(D);
                if (pts.size() >= 3) AddOriented(pts, hint, material);
            }
        }
    }
}

void MeshBuilder::AddTyre(vec3 c, float radius, float width, int material, int segments) {
    // The shoulder is a fifth of the width but at most 0.06: a width of 0.2 gives 0.04, and 0.4
    // gives 0.06. The profile starts and ends at 62 % of the radius, so the middle of the wheel
    // stays open.
    float hw = width * 0.5f, r = radius, sh = std::min(0.06f, width * 0.2f);
    AddLatheX(c,
              {{r * 0.62f, -hw * 0.9f},
               {r - sh, -hw},
               {r, -hw + sh},
               {r, hw - sh},
               {r - sh, hw},
               {r * 0.62f, hw * 0.9f}},
              segments, material, true);
}

// Copies the vertices as they stand, without this builder's frame or UV map. Sub-meshes merge by
// material number, so both builders must number their materials alike. `o` must be a different
// builder, as a vector cannot insert its own range.
void MeshBuilder::Append(const MeshBuilder& o) {
    uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), o.vertices.begin(), o.vertices.end());
    for (auto& sm : o.subMeshes) {
        SubMesh& s = Sub(sm.material);
        for (uint32_t i : sm.indices) s.indices.push_back(base + i);
    }
}

// Measures the stored positions, with their frames applied; an empty mesh gives a box of zero size
// at the origin.
void MeshBuilder::Bounds(vec3& lo, vec3& hi) const {
    lo = vec3(1e9f), hi = vec3(-1e9f);
    for (auto& v : vertices) lo = glm::min(lo, v.pos), hi = glm::max(hi, v.pos);
    if (vertices.empty()) lo = hi = vec3(0);
}

size_t MeshBuilder::TriangleCount() const {
    size_t n = 0;
    for (auto& s : subMeshes) n += s.indices.size() / 3;
    return n;
}

}  // namespace ew::content
