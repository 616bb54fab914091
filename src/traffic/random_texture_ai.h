#pragma once
// Gives a vehicle a random built-in livery before its first frame: "Livery/Livery-0" ... "-93"
// becomes the main texture of `vehicleMaterial` (shared: every vehicle on it shows the same).
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class Material;

class RandomTextureAI : public Behaviour {
public:
    static constexpr int kLiveries = 94;
    Ref<Material> vehicleMaterial;
    int chosen = -1;  // the livery picked, -1 before

    void Start() override;
    static void Reflect(TypeBuilder<RandomTextureAI>& t);
};

}  // namespace ew
