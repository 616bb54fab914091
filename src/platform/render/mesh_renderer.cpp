/*
 * Answers the renderer's questions about one object's mesh: uploading it ahead of drawing, whether
 * it has geometry, and its world bounds. All three go through DrawnMesh, which remembers the
 * filter it found and looks it up again once that is gone or sits on another object. World bounds
 * are kept until the mesh, its version or the transform's version changes.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/game_object.h"
#include "platform/render/texture.h"

namespace ew {

Mesh* MeshRenderer::DrawnMesh() const {
    MeshFilter* f = filter_.get();
    if (!f || f->gameObject() != gameObject()) {
        f = GetComponent<MeshFilter>();
        filter_ = f;
    }
    return f ? f->mesh() : nullptr;
}

bool MeshRenderer::Upload(bool) {
    if (!Uploadable::gpuPresent) return true;
    Mesh* mesh = DrawnMesh();
    if (!mesh || mesh->vertices.empty()) return true;
    mesh->Upload();
    // Counts at least one, so material 0 is covered without sub-meshes.
    for (int s = 0; s < std::max(1, mesh->subMeshCount()); ++s)
        if (const Material* m = MaterialFor(s))
            for (const char* name : {"_MainTex", "_EmissionMap"})
                if (Texture* t = m->GetTexture(name)) t->GetNativeTexturePtr();
    return true;
}

bool MeshRenderer::HasGeometry() const {
    Mesh* m = DrawnMesh();
    return m && !m->vertices.empty();
}

Bounds MeshRenderer::bounds() const {
    Mesh* m = DrawnMesh();
    if (!m) return Bounds(transform()->Position(), Vector3(0));
    const uint32_t tv = transform()->version();
    if (m != boundsMesh_ || m->version() != boundsMeshVersion_ || tv != boundsTransformVersion_) {
        worldBounds_ = m->bounds().Transformed(transform()->LocalToWorldMatrix());
        boundsMesh_ = m;
        boundsMeshVersion_ = m->version();
        boundsTransformVersion_ = tv;
    }
    return worldBounds_;
}

}  // namespace ew
