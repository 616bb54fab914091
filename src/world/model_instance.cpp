#include "world/model_instance.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/model.h"

namespace ew {

void ModelInstance::Awake() {
    if (instance_) return;
    if (!model) {
        Debug::LogError("ModelInstance on '{}': no model set; nothing is shown", gameObject()->Name());
        return;
    }
    GameObject* tpl = model->GetTemplate();
    if (!tpl) {
        Debug::LogError("ModelInstance on '{}': the model '{}' has no nodes", gameObject()->Name(), model->path);
        return;
    }
    GameObject* copy = World::Get().Instantiate(tpl, transform(), false);
    instance_ = copy;
    if (!meshColliders) return;
    for (MeshFilter* f : copy->GetComponentsInChildren<MeshFilter>(true)) {
        const Mesh* m = f->mesh();
        if (!m || m->vertices.empty()) continue;
        auto* c = f->gameObject()->AddComponent<MeshCollider>();
        std::vector<uint32_t> tris = m->triangles();
        c->SetMesh(m->vertices, std::vector<int>(tris.begin(), tris.end()));
    }
}

void ModelInstance::Reflect(TypeBuilder<ModelInstance>& t) {
    t.Field("model", &ModelInstance::model).Field("meshColliders", &ModelInstance::meshColliders);
}

}  // namespace ew
