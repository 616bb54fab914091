#pragma once
// Places a glTF model in a scene: when it wakes, a copy of the model's node tree becomes a
// child of this object, after the ones in the scene. Every copy shares the model's meshes and
// materials, so repeated props draw instanced. With meshColliders on, each copied mesh also gets a static
// MeshCollider (road surfaces).
//
// Objects a scene already has below this one stand in for model nodes of the same name and
// place: a node under a stand-in merges into it (its mesh and materials go onto the stand-in,
// its children are merged or moved below it) instead of being copied beside it. So a scene can
// keep references to model parts (a vehicle's doors, lamps, wheels) as plain objects while the
// meshes stay in the model file. A stand-in keeps its own pose, active state and components; a
// renderer it already has keeps materials set on it and takes the model's only when it has none.
// An asynchronous scene load makes the copy before the scene wakes, a few models a frame.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/preparable.h"
#include "platform/core/reflect.h"

namespace ew {

class Model;
class Transform;

class ModelInstance : public Behaviour, public Preparable {
public:
    Ref<Model> model;
    bool meshColliders = false;

    void Awake() override;
    bool Prepare(bool wait) override;
    // The copy made on waking (null before, or when the model is missing).
    GameObject* instance() const { return instance_.get(); }

    static void Reflect(TypeBuilder<ModelInstance>& t);

private:
    void MakeCopy();
    void Merge(Transform* standIn, Transform* node, std::vector<Transform*>& merged);
    Ref<GameObject> instance_;
    bool made_ = false;
};

}  // namespace ew
