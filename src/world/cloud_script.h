#pragma once
// Keeps its object (the cloud layer) centred on the object tagged "Player", without turning it.
// With no player it stays where it is.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace ew {

class CloudScript : public Behaviour {
public:
    Ref<GameObject> target;

    void Start() override;
    void Update() override;
    static void Reflect(TypeBuilder<CloudScript>& t) { t.Field("target", &CloudScript::target); }
};

}  // namespace ew
