/*
 * Forwards recycle requests and pool lookups to the current registry; with no registry, nothing is
 * recycled and the lookup answers false.
 */
#include "traffic/pool/object_pooling_extentions.h"

#include "traffic/pool/recycler_manager.h"

namespace ew::VETRA {

void ObjectPoolingExtentions::Recycle(GameObject* obj) {
    if (RecyclerManager* m = RecyclerManager::Instance()) m->RecycleGameObject(obj);
}

bool ObjectPoolingExtentions::IsOnPool(GameObject* obj) {
    RecyclerManager* m = RecyclerManager::Instance();
    return m && obj && m->IsOnPool(obj->GetInstanceID());
}

}  // namespace ew::VETRA
