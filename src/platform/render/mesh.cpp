/*
 * Holds a mesh's vertex data and sub-mesh indices on the CPU and copies them to GL buffers on
 * demand. Changes made through the methods raise version_, and Upload rebuilds the buffers only
 * when that differs from uploadedVersion_. The context generation is stored beside the GL names,
 * so names from a lost context are dropped without being deleted. Indices are checked against the
 * vertices present at the time of the call, so vertices must be filled in first.
 */
#include "platform/render/mesh.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/graphics.h"

namespace ew {

namespace {
const std::vector<uint32_t> kNoIndices;
// Interleaved layout of 36 bytes; the attribute offsets in Upload (0, 12, 24, 32) must follow any
// change here.
struct GpuVertex {
    float px, py, pz, nx, ny, nz, u, v;
    uint8_t r, g, b, a;
};
// Adding 0.5 rounds to the nearest byte: 0.5 becomes 128, and values outside 0..1 are clamped
// first.
uint8_t B(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

Mesh::~Mesh() {
    ReleaseGpu();
}

// Replaces one sub-mesh, creating empty ones up to that number if needed. A single bad index
// empties the whole sub-mesh.
void Mesh::SetTriangles(std::vector<uint32_t> indices, int submesh) {
    if (submesh < 0) return;
    if (submesh >= subMeshCount()) submeshes_.resize(static_cast<size_t>(submesh) + 1);
    const size_t n = vertices.size();
    for (uint32_t i : indices)
        if (i >= n) {
            Debug::LogError("Mesh \"{}\": triangle index {} is past the {} vertices; sub-mesh {} left empty",
                            name_, i, n, submesh);
            // The loop must end right after this, because clearing invalidates the range it walks.
            indices.clear();
            break;
        }
    // Drops an incomplete last triangle: 7 indices become 6.
    indices.resize(indices.size() / 3 * 3);
    submeshes_[static_cast<size_t>(submesh)] = std::move(indices);
    MarkChanged();
}

// Replaces all sub-meshes at once with the same checks as SetTriangles, but recomputes bounds and
// version only once. A rejected sub-mesh stays as an empty entry, so the numbering of the others
// holds.
void Mesh::SetSubMeshes(std::vector<std::vector<uint32_t>> perSubMesh) {
    const size_t n = vertices.size();
    for (size_t s = 0; s < perSubMesh.size(); ++s) {
        std::vector<uint32_t>& indices = perSubMesh[s];
        if (std::any_of(indices.begin(), indices.end(), [&](uint32_t i) { return i >= n; })) {
            Debug::LogError("Mesh \"{}\": a triangle index is past the {} vertices; sub-mesh {} left empty",
                            name_, n, s);
            indices.clear();
        }
        indices.resize(indices.size() / 3 * 3);
    }
    submeshes_ = std::move(perSubMesh);
    MarkChanged();
}

const std::vector<uint32_t>& Mesh::GetTriangles(int submesh) const {
    if (submesh < 0 || submesh >= subMeshCount()) return kNoIndices;
    return submeshes_[static_cast<size_t>(submesh)];
}

std::vector<uint32_t> Mesh::triangles() const {
    std::vector<uint32_t> all;
    for (auto& s : submeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

long Mesh::TriangleCount() const {
    long n = 0;
    for (auto& s : submeshes_) n += static_cast<long>(s.size() / 3);
    return n;
}

// Sums the face normals at each vertex, then normalizes, so triangles that share a vertex shade
// smoothly across it.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0));
    for (auto& s : submeshes_)
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            const Vector3 &a = vertices[s[i]], &b = vertices[s[i + 1]], &c = vertices[s[i + 2]];
            // Clockwise front faces (left-handed): (b - a) x (c - a) points out.
            Vector3 n = glm::cross(b - a, c - a);
            // The cross product is left unnormalized: its length is twice the triangle's area, so
            // larger faces weigh more and degenerate ones add nothing. For a = (0,0,0), b =
            // (0,1,0), c = (1,0,0) it is (0,0,-1).
            normals[s[i]] += n, normals[s[i + 1]] += n, normals[s[i + 2]] += n;
        }
    for (auto& n : normals) n = Vec3::Normalized(n);
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (auto& v : vertices) lo = glm::min(lo, v), hi = glm::max(hi, v);
    bounds_.SetMinMax(lo, hi);
}

void Mesh::MarkChanged() {
    RecalculateBounds();
    ++version_;
}

void Mesh::Clear() {
    vertices.clear(), normals.clear(), uv.clear(), colors.clear();
    submeshes_.clear();
    MarkChanged();
}

// GL names are deleted only while the context that made them is still the current generation;
// otherwise they are just forgotten, as the same numbers may belong to other objects now.
void Mesh::ReleaseGpu() {
    if (gpu_.vao && !Graphics::IsHeadless() && generation_ == Graphics::ContextGeneration()) {
        glDeleteVertexArrays(1, &gpu_.vao);
        glDeleteBuffers(1, &gpu_.vbo);
        glDeleteBuffers(1, &gpu_.ebo);
    }
    gpu_ = Gpu{};
    uploadedVersion_ = 0;
}

// Returns the up-to-date GL buffers, or null when headless or without vertices, so callers must
// check. Needs the GL context to be current.
const Mesh::Gpu* Mesh::Upload() {
    if (Graphics::IsHeadless() || vertices.empty()) return nullptr;
    if (gpu_.vao && generation_ != Graphics::ContextGeneration()) gpu_ = Gpu{}, uploadedVersion_ = 0;
    if (gpu_.vao && uploadedVersion_ == version_) return &gpu_;
    // May raise version_, which is why uploadedVersion_ is taken only at the end; taken earlier,
    // the next call would upload again.
    if (normals.size() != vertices.size()) RecalculateNormals();
    std::vector<GpuVertex> vb(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vector3& p = vertices[i];
        const Vector3& n = normals[i];
        // Missing texture coordinates read as 0 and missing colours as white, so those arrays may
        // be shorter than the vertices.
        Vector2 t = i < uv.size() ? uv[i] : Vector2(0);
        Color c = i < colors.size() ? colors[i] : Color::white();
        vb[i] = {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y, B(c.r), B(c.g), B(c.b), B(c.a)};
    }
    std::vector<uint32_t> ib;
    gpu_.ranges.clear();
    for (auto& s : submeshes_) {
        // Each range is a start and a count in indices, not bytes: sub-meshes of 6 and 3 indices
        // give (0, 6) and (6, 3). Empty ones keep a range too, so range i stays sub-mesh i.
        gpu_.ranges.emplace_back(static_cast<uint32_t>(ib.size()), static_cast<uint32_t>(s.size()));
        ib.insert(ib.end(), s.begin(), s.end());
    }
    if (!gpu_.vao) {
        generation_ = Graphics::ContextGeneration();
        glGenVertexArrays(1, &gpu_.vao);
        glGenBuffers(1, &gpu_.vbo);
        glGenBuffers(1, &gpu_.ebo);
    }
    // The vertex array is bound first because it records the index buffer binding and the
    // attribute set-up that follow.
    glBindVertexArray(gpu_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu_.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vb.size() * sizeof(GpuVertex)), vb.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu_.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ib.size() * 4), ib.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(GpuVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
    glEnableVertexAttribArray(3);
    // GL_TRUE makes the shader see the colour bytes as 0..1.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(32));
    // Unbound so that a later index buffer binding can't replace this mesh's own.
    glBindVertexArray(0);
    uploadedVersion_ = version_;
    return &gpu_;
}

}  // namespace ew
