#pragma once
// Pooled particle effect: plays on spawn, stops on parking, and can park itself a set time
// after each activation.
#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/render/particle_system.h"
#include "traffic/pool/i_pooled.h"

namespace ew::VETRA {

class ParticleSystemRecycler : public Behaviour, public IPooled {
public:
    bool AutoPlay = true;
    float TimeOut = 0;  // s; above 0 the object parks itself this long after each activation
    Ref<ParticleSystem> particles;

    void OnSpawn() override;
    void OnRecycle() override;

    void Awake() override;
    void OnEnable() override;

    static void Reflect(TypeBuilder<ParticleSystemRecycler>& t);

private:
    Coroutine RecycleAfterTimeOut();
};

}  // namespace ew::VETRA
