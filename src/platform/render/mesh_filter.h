#pragma once
// MeshFilter: which mesh the MeshRenderer on the same object draws. The reference is shared;
// swapping it each frame (flip-book meshes) costs nothing.
#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/render/mesh.h"

namespace ew {

class MeshFilter : public Component {
public:
    Ref<Mesh> sharedMesh;
    Mesh* mesh() const { return sharedMesh.get(); }
    void SetMesh(Mesh* m) { sharedMesh = m; }
    static void Reflect(TypeBuilder<MeshFilter>& t) { t.Field("sharedMesh", &MeshFilter::sharedMesh); }
};

}  // namespace ew
