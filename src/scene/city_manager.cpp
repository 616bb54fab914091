/*
 * On start, takes the chunk number from the scene's name, reads the city name stored under that
 * number in PlayerPrefs and passes it to whichever of the two labels are set.
 */
#include "scene/city_manager.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/data/player_prefs.h"
#include "scene/scene_loader.h"

namespace ew {

void CityManager::Start() {
    currentScene = gameObject()->scene() ? gameObject()->scene()->name() : std::string();
    currentSceneID = ChunkNumberOfSceneName(currentScene);
    // Chunk 3, for example, reads the key "Kota3".
    std::string name = PlayerPrefs::GetString("Kota" + std::to_string(currentSceneID));
    for (Component* label : {label1.get(), label2.get()})
        if (label) TypeRegistry::Call(label, "SetText", name);
}

void CityManager::Reflect(TypeBuilder<CityManager>& t) {
    t.Field("label1", &CityManager::label1).Field("label2", &CityManager::label2);
}

}  // namespace ew
