/*
 * Remembers the stop whose marker the vehicle touches and, on boarding, starts its passengers
 * walking. OnTriggerStay refills the references and the passenger list; OnTriggerExit lowers only
 * the flag, so AngkutPenumpang and Seated still work on the last stop afterwards.
 */
#include "scene/penumpang_manager.h"

#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "scene/waypoint_mover.h"

namespace ew {

void DropZone(GameObject* zone) {
    if (!zone) return;
    Transform* t = zone->transform();
    // An upright zone at height 2 ends at 2 - 10 = -8; a tilted one also shifts sideways.
    t->SetPosition(t->Position() - t->Up() * PenumpangManager::kZoneDrop);
}

void PenumpangManager::OnTriggerStay(Collider* other) {
    if (!other || !other->CompareTag("Penumpang")) return;
    Penumpang = true;
    Tanda = other->gameObject();
    Transform* parent = Tanda->transform()->Parent();
    Parent = parent ? parent->gameObject() : nullptr;
    // Child 1 needs at least two children; with fewer, Barang is null and the passenger list ends
    // up empty.
    Barang = parent && parent->ChildCount() > 1 ? parent->GetChild(1)->gameObject() : nullptr;
    // Rebuilt every step; the list keeps its storage, so this allocates only the first time.
    daftarPenumpang.clear();
    if (Barang) {
        Transform* b = Barang->transform();
        for (int i = 0; i < b->ChildCount(); ++i) daftarPenumpang.emplace_back(b->GetChild(i)->gameObject());
    }
}

void PenumpangManager::OnTriggerExit(Collider* other) {
    if (other && other->CompareTag("Penumpang")) Penumpang = false;
}

void PenumpangManager::AngkutPenumpang() {
    DropZone(Tanda.get());
    for (auto& p : daftarPenumpang) {
        // Null entries are passed over, so one lost passenger does not hold back the others.
        if (!p) continue;
        if (auto* mover = p->GetComponent<WaypointMover>())
            mover->SetEnabled(true);
        else
            Debug::LogWarning("PenumpangManager: passenger '{}' has no WaypointMover and stays", p->Name());
    }
}

int PenumpangManager::Seated() const {
    int n = 0;
    // A walk counts as over when the mover has a path and its currentWaypoint is below 0; a mover
    // without a path is not counted.
    for (const auto& p : daftarPenumpang)
        if (p)
            if (auto* m = p->GetComponent<WaypointMover>(); m && m->waypointsHolder && m->currentWaypoint < 0)
                ++n;
    return n;
}

void PenumpangManager::Reflect(TypeBuilder<PenumpangManager>& t) {
    t.Field("Penumpang", &PenumpangManager::Penumpang)
        .Field("Parent", &PenumpangManager::Parent)
        .Field("Tanda", &PenumpangManager::Tanda)
        .Field("Barang", &PenumpangManager::Barang)
        .Method("AngkutPenumpang", &PenumpangManager::AngkutPenumpang);
}

}  // namespace ew
