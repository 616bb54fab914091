#pragma once
// Places a glTF model in a scene: when it wakes, a copy of the model's node tree becomes a
// child of this object, after the ones in the scene. Every copy shares the model's meshes and
// materials, so repeated props draw instanced. With meshColliders on, each copied mesh also gets a static MeshCollider
// (road surfaces).
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class Model;

class ModelInstance : public Behaviour {
public:
    Ref<Model> model;
    bool meshColliders = false;

    void Awake() override;
    // The copy made on waking (null before, or when the model is missing).
    GameObject* instance() const { return instance_.get(); }

    static void Reflect(TypeBuilder<ModelInstance>& t);

private:
    Ref<GameObject> instance_;
};

}  // namespace ew
