/*
 * Turns a trigger volume's enter and exit events into moves of rail-crossing barriers. Entering a
 * zone picks Close or Open from the zone's tag and the direction flag `Maju`; leaving a zone sets
 * that flag for the next entry. Close, Open and CrossingClosed work on the parts that Take stored
 * last, so a crossing is taken on the forward run before the backward run can move it.
 */
#include "scene/ka_manager.h"

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace ew {

void KAManager::OnTriggerEnter(Collider* other) {
    GameObject* zone = other->gameObject();
    const bool close = zone->CompareTag("KAclose"), open = zone->CompareTag("KAopen");
    if (!close && !open) return;
    if (Maju) {
        if (close) {
            Take(zone);
            Close();
        } else {
            Open();
        }
    } else {
        // The crossing stored on the way out; its children are not taken again.
        if (open)
            Close();
        else
            Open();
    }
}

// Forward, the train leaves "KAclose" (true), then "KAopen" (false). Coming back it meets "KAopen"
// first with the flag false, which closes the crossing, and then "KAclose", which opens it.
void KAManager::OnTriggerExit(Collider* other) {
    GameObject* zone = other->gameObject();
    if (zone->CompareTag("KAclose"))
        Maju = true;
    else if (zone->CompareTag("KAopen"))
        Maju = false;
}

void KAManager::Take(GameObject* zone) {
    Transform* crossing = zone->transform()->Parent();
    // Index 3 is read below, hence four children; child 0 is not used.
    if (!crossing || crossing->ChildCount() < 4) {
        Debug::LogError(
            "KAManager: the zone '{}' has no crossing (a parent with two barriers and a Sensor); it is "
            "ignored",
            zone->Name());
        return;
    }
    Parent = crossing->gameObject();
    Tanda = zone;
    Palang1 = crossing->GetChild(1)->gameObject();
    Palang2 = crossing->GetChild(2)->gameObject();
    Sensor = crossing->GetChild(3)->gameObject();
    animPintu1 = Palang1->GetComponent<Animator>();
    animPintu2 = Palang2->GetComponent<Animator>();
}

void KAManager::Close() {
    if (animPintu1) animPintu1->Play("KAclose");
    if (animPintu2) animPintu2->Play("KAclose");
    // The bell is kept in the member so that Open stops the same source that was started here.
    audioSource = Palang1 ? Palang1->GetComponent<AudioSource>() : nullptr;
    if (audioSource) audioSource->Play();
    if (Sensor) Sensor->SetActive(true);
}

void KAManager::Open() {
    if (animPintu1) animPintu1->Play("KAopen");
    if (animPintu2) animPintu2->Play("KAopen");
    if (audioSource) audioSource->Stop();
    if (Sensor) Sensor->SetActive(false);
}

// False as well while no crossing has been stored.
bool KAManager::CrossingClosed() const {
    return Sensor && Sensor->activeSelf();
}

void KAManager::Reflect(TypeBuilder<KAManager>& t) {
    t.Field("Maju", &KAManager::Maju)
        .Field("Parent", &KAManager::Parent)
        .Field("Tanda", &KAManager::Tanda)
        .Field("Palang1", &KAManager::Palang1)
        .Field("Palang2", &KAManager::Palang2)
        .Field("animPintu1", &KAManager::animPintu1)
        .Field("animPintu2", &KAManager::animPintu2)
        .Field("Sensor", &KAManager::Sensor)
        .Field("audioSource", &KAManager::audioSource);
}

}  // namespace ew
