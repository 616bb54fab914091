// The ferry's two buttons: lower the ramp, and send the ferry off with the vehicle on board.
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"
#include "scene/fuel_system.h"
#include "scene/game_manager.h"
#include "scene/kapal_manager.h"
#include "scene/waypoint_mover.h"

namespace ew {

namespace {
// Zones serve once per drive: the used one sinks out of the vehicle's reach.
void Sink(GameObject* zone) {
    if (zone) zone->transform()->SetPosition(zone->transform()->Position() - zone->transform()->Up() * 10.0f);
}
}  // namespace

void GameManager::TombolPintuKapal() {
    Sink(Tanda.get());
    if (animPintu) animPintu->Play("Buka");
}

void GameManager::TombolKapalMaju() {
    Sink(Tanda.get());
    // Used up. The HUD loop hides the ferry buttons only once no ferry zone is in reach, and a
    // vehicle parked against the closing zone keeps touching one for the whole crossing; the
    // watcher's deck flag is cleared now too, as the zone has gone, so a frame before its exit
    // arrives does not show the button again.
    if (ButtonKapal) ButtonKapal->SetActive(false);
    if (ButtonPintuKapal) ButtonPintuKapal->SetActive(false);
    if (kapalManager) kapalManager->KapalMaju = false;
    KapalMaju = false;
    if (waypointMover) waypointMover->SetEnabled(true);
    if (player && Barang) {
        // Kinematic while carried, so the vehicle rides the deck exactly instead of sliding on a
        // collider that moves under it; KapalWalk.Hilang makes it physics-driven again.
        if (auto* body = player->GetComponent<Rigidbody>()) {
            body->SetVelocity({0, 0, 0});
            body->SetAngularVelocity({0, 0, 0});
            body->isKinematic = true;
        }
        player->transform()->SetParent(Barang->transform(), true);
    }
}

void GameManager::ReflectFuelAndFerry(TypeBuilder<GameManager>& t) {
    // Shop and WarningConnection are the trip's panels; the trip registers them.
    t.Field("fuelSystem", &GameManager::fuelSystem)
        .Method("TombolIsiBBM", &GameManager::TombolIsiBBM)
        .Method("TombolUnlimitedBBM", &GameManager::TombolUnlimitedBBM)
        .Method("TombolPintuKapal", &GameManager::TombolPintuKapal)
        .Method("TombolKapalMaju", &GameManager::TombolKapalMaju);
}

}  // namespace ew
