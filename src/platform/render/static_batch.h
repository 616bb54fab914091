#pragma once
// StaticBatch: one merged mesh of the StaticBatcher, made at run time and never saved. It owns
// the mesh its MeshFilter draws and remembers the renderers it stands in for, so the merge can
// be undone. Lives in the scene of the props it merged, so it goes away with them.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace ew {

class MeshRenderer;
class StaticGeometry;

class StaticBatch : public Component {
public:
    Mesh* mesh() const { return mesh_.get(); }
    // The renderers switched off because this draws them.
    const std::vector<Ref<MeshRenderer>>& sources() const { return sources_; }
    const std::vector<Ref<StaticGeometry>>& owners() const { return owners_; }

    static void Reflect(TypeBuilder<StaticBatch>&) {}

private:
    friend class StaticBatcher;
    std::unique_ptr<Mesh> mesh_;
    std::vector<std::shared_ptr<Material>> materials_;  // merged looks; shared with other cells
    std::vector<Ref<MeshRenderer>> sources_;
    std::vector<Ref<StaticGeometry>> owners_;
};

}  // namespace ew
