/*
 * Ties a particle effect to its pool: playing and stopping follow the pool's spawn and recycle
 * calls, while the optional timeout is started by activation.
 */
#include "traffic/pool/particle_system_recycler.h"

#include "traffic/pool/object_pooling_extentions.h"

namespace ew::VETRA {

void ParticleSystemRecycler::Reflect(TypeBuilder<ParticleSystemRecycler>& t) {
    t.Field("AutoPlay", &ParticleSystemRecycler::AutoPlay).Field("TimeOut", &ParticleSystemRecycler::TimeOut);
}

void ParticleSystemRecycler::Awake() {
    particles = GetComponent<ParticleSystem>();
}

void ParticleSystemRecycler::OnEnable() {
    if (TimeOut > 0) StartCoroutine(RecycleAfterTimeOut());
}

Coroutine ParticleSystemRecycler::RecycleAfterTimeOut() {
    co_await WaitForSeconds{TimeOut};
    // Goes through the registry, so an object that no pool has handed out is left as it is.
    ObjectPoolingExtentions::Recycle(gameObject());
}

void ParticleSystemRecycler::OnSpawn() {
    if (AutoPlay && particles) particles->Play(true);
}

void ParticleSystemRecycler::OnRecycle() {
    if (particles) particles->Stop(true);
}

}  // namespace ew::VETRA
