/*
 * Copies the controller's `TotalGaji` into the label on each enabling; a later change shows only
 * at the next one.
 */
#include "scene/finish_manager.h"

#include <string>

#include "platform/ui/text.h"
#include "scene/game_manager.h"

namespace ew {

void FinishManager::OnEnable() {
    if (gameManager && gaji) gaji->text = std::to_string(gameManager->TotalGaji);
}

void FinishManager::Reflect(TypeBuilder<FinishManager>& t) {
    t.Field("gameManager", &FinishManager::gameManager).Field("gaji", &FinishManager::gaji);
}

}  // namespace ew
