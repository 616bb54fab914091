#pragma once
// MeshRenderer: draws the mesh of the MeshFilter on its object with its materials.
#include "platform/core/uploadable.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/renderer.h"

namespace ew {

class MeshRenderer : public Renderer, public Uploadable {
public:
    // Its mesh and its materials' pictures, made in GL ahead of the first draw.
    bool Upload(bool wait) override;
    Bounds bounds() const override;
    bool HasGeometry() const override;
    Mesh* DrawnMesh() const;
    static void Reflect(TypeBuilder<MeshRenderer>& t) { t.Base<Renderer>(); }

private:
    friend class CullGrid;
    mutable Ref<MeshFilter> filter_;
    mutable const Mesh* boundsMesh_ = nullptr;
    mutable uint32_t boundsMeshVersion_ = 0, boundsTransformVersion_ = ~0u;
    mutable Bounds worldBounds_;
};

}  // namespace ew
