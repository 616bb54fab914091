#include "world/model_instance.h"

#include <unordered_set>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/world_local.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model.h"

namespace ew {

namespace {
struct ReportedScenes {
    explicit ReportedScenes(World&) {}
    std::unordered_set<int> handles;
};
}  // namespace

void ModelInstance::Awake() {
    MakeCopy();
}

bool ModelInstance::Prepare(bool) {
    MakeCopy();
    // In a window the copy's meshes and pictures go to the GPU now, a few a frame under the
    // loading overlay, not all in the first frame that shows the chunk.
    if (instance_ && !Graphics::IsHeadless()) {
        for (MeshFilter* f : instance_->GetComponentsInChildren<MeshFilter>(true))
            if (Mesh* m = f->mesh()) m->Upload();
        for (MeshRenderer* r : instance_->GetComponentsInChildren<MeshRenderer>(true))
            for (const Ref<Material>& mat : r->sharedMaterials)
                if (mat && mat->mainTexture()) mat->mainTexture()->GetNativeTexturePtr();
    }
    // True even when no copy came about: made_ is set by then, so a later call would change
    // nothing.
    return true;
}

void ModelInstance::MakeCopy() {
    if (made_ || instance_) return;
    // Set before the checks below, so a missing model or an empty template is tried once, not
    // again when Awake follows Prepare.
    made_ = true;
    if (!model) {
        // Said once per scene: a missing model file leaves every copy of it without one, and the
        // scene's loader has already named the file.
        Scene* scene = gameObject()->scene();
        // insert().second is true only for a handle not seen yet; objects without a scene share
        // handle 0.
        if (WorldLocal<ReportedScenes>::Get().handles.insert(scene ? scene->handle() : 0).second)
            Debug::LogError(
                "ModelInstance on '{}': no model set; nothing is shown (further objects of this scene "
                "without a model are not reported)",
                gameObject()->Name());
        return;
    }
    GameObject* tpl = model->GetTemplate();
    if (!tpl) {
        Debug::LogError("ModelInstance on '{}': the model '{}' has no nodes", gameObject()->Name(),
                        model->path);
        return;
    }
    // Stand-ins are the children present before the copy is made.
    std::vector<Transform*> standIns = transform()->Children();
    GameObject* copy = World::Get().Instantiate(tpl, transform(), false);
    instance_ = copy;
    std::vector<Transform*> merged;
    if (!standIns.empty()) {
        // Held by value because Merge destroys the node it is given, which changes the copy's
        // child list.
        const std::vector<Transform*> top = copy->transform()->Children();
        for (Transform* node : top)
            for (Transform* s : standIns)
                if (s->gameObject()->Name() == node->gameObject()->Name()) {
                    Merge(s, node, merged);
                    break;
                }
    }
    if (!meshColliders) return;
    std::vector<MeshFilter*> filters = copy->GetComponentsInChildren<MeshFilter>(true);
    for (Transform* t : merged)
        if (auto* f = t->gameObject()->GetComponent<MeshFilter>()) filters.push_back(f);
    for (MeshFilter* f : filters) {
        const Mesh* m = f->mesh();
        if (!m || m->vertices.empty()) continue;
        auto* c = f->gameObject()->AddComponent<MeshCollider>();
        std::vector<uint32_t> tris = m->triangles();
        c->SetMesh(m->vertices, std::vector<int>(tris.begin(), tris.end()));
    }
}

void ModelInstance::Merge(Transform* standIn, Transform* node, std::vector<Transform*>& merged) {
    GameObject* into = standIn->gameObject();
    GameObject* from = node->gameObject();
    if (auto* mf = from->GetComponent<MeshFilter>()) {
        auto* dst = into->GetComponent<MeshFilter>();
        if (!dst) dst = into->AddComponent<MeshFilter>();
        dst->sharedMesh = mf->sharedMesh;
    }
    if (auto* mr = from->GetComponent<MeshRenderer>()) {
        auto* dst = into->GetComponent<MeshRenderer>();
        if (!dst) dst = into->AddComponent<MeshRenderer>();
        if (dst->sharedMaterials.empty()) dst->sharedMaterials = mr->sharedMaterials;
    }
    merged.push_back(standIn);
    // A copy of the list: children move away while it is walked.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const std::vector<Transform*> kids = node->Children();
    for (Transform* c : kids) {
        Transform* match = nullptr;
        for (Transform* s : standIn->Children())
            if (s->gameObject()->Name() == c->gameObject()->Name()) {
                match = s;
                break;
            }
        if (match)
            Merge(match, c, merged);
        else
            c->SetParent(standIn, false);
    }
    World::Get().DestroyImmediate(from);
}

void ModelInstance::Reflect(TypeBuilder<ModelInstance>& t) {
    t.Field("model", &ModelInstance::model).Field("meshColliders", &ModelInstance::meshColliders);
}

}  // namespace ew
