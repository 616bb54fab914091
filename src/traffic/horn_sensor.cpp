/*
 * Counts down the quiet time, lays out three rays from the sensor point and sounds the horn on a
 * near hit. All three rays are added to the shared bundle before the first cast, since the casts
 * read it.
 */
#include "traffic/horn_sensor.h"

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "traffic/traffic_random.h"

namespace ew {

void hornSensor::Reflect(TypeBuilder<hornSensor>& t) {
    t.Field("raycastPoint", &hornSensor::raycastPoint)
        .Field("layerMask", &hornSensor::layerMask)
        .Field("horn", &hornSensor::horn)
        .Field("lentgh", &hornSensor::lentgh);
}

void hornSensor::Update() {
    // Clamped to land on exactly 0, which the tests below compare with; a negative remainder would
    // never be raised again and would silence the horn for good.
    if (waitingTime > 0) waitingTime = std::max(0.0f, waitingTime - Time::deltaTime);
    Transform* at = raycastPoint.get();
    PhysicsWorld* pw = PhysicsWorld::Current();
    if (!at || !pw) return;
    // The car's own body would be the first thing every ray meets.
    const Rigidbody* own = gameObject()->GetComponentInParent<Rigidbody>();
    Vector3 origins[3], directions[3];
    rays_.Reset();
    for (int a = -1; a <= 1; ++a) {
        posisi = origins[a + 1] = at->TransformPoint(Vector3(static_cast<float>(a), 0, 0));
        // With lentgh 8 the side rays start one unit out and lean about 7 degrees further; a
        // larger lentgh narrows the spread.
        rotate = at->TransformDirection(Vector3(static_cast<float>(a), 0, lentgh));
        directions[a + 1] = Vec3::Normalized(rotate);
        rays_.Cover(origins[a + 1], directions[a + 1], lentgh);
    }
    // While the horn waits, no hit can sound it: the rays would be cast for nothing.
    for (int i = 0; i < 3 && waitingTime == 0; ++i) {
        RaycastHit hit;
        if (!pw->Raycast(rays_, origins[i], directions[i], hit, lentgh, layerMask,
                         QueryTriggerInteraction::UseGlobal, own))
            continue;
        if (hit.distance < kNear && waitingTime == 0) {
            // A wait above 0 also ends the loop, so one frame sounds the horn at most once.
            waitingTime = TrafficRandomFloat(2, 5);
            ++hornCount;
            if (AudioSource* h = horn.get()) h->Play();
        }
    }
}

}  // namespace ew
