/*
 * Switches on the assigned groups each time the component is enabled; unset references are
 * skipped, and nothing here switches a group off again.
 */
#include "scene/content_manager.h"

namespace ew {

void ContentManager::OnEnable() {
    for (GameObject* g : {Pembatas.get(), Traffic.get(), Cinematic.get(), GPS.get()})
        if (g) g->SetActive(true);
}

void ContentManager::Reflect(TypeBuilder<ContentManager>& t) {
    t.Field("Pembatas", &ContentManager::Pembatas)
        .Field("Cinematic", &ContentManager::Cinematic)
        .Field("Traffic", &ContentManager::Traffic)
        .Field("GPS", &ContentManager::GPS);
}

}  // namespace ew
