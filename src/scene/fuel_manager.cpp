/*
 * Tracks contact with "POM" zones through trigger messages; leaving one clears only the flag, so
 * `Tanda` still refers to the last zone.
 */
#include "scene/fuel_manager.h"

namespace ew {

void FuelManager::OnTriggerStay(Collider* other) {
    if (other->gameObject()->CompareTag("POM")) {
        FuelPump = true;
        Tanda = other->gameObject();
    }
}

void FuelManager::OnTriggerExit(Collider* other) {
    if (other->gameObject()->CompareTag("POM")) FuelPump = false;
}

void FuelManager::Reflect(TypeBuilder<FuelManager>& t) {
    t.Field("FuelPump", &FuelManager::FuelPump).Field("Tanda", &FuelManager::Tanda);
}

}  // namespace ew
