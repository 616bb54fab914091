/*
 * Draws one livery number from the shared traffic generator, loads that texture and puts it on the
 * vehicle's material, once at start.
 */
#include "traffic/random_texture_ai.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/data/asset.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "traffic/traffic_random.h"

namespace ew {

void RandomTextureAI::Reflect(TypeBuilder<RandomTextureAI>& t) {
    t.Field("vehicleMaterial", &RandomTextureAI::vehicleMaterial);
}

void RandomTextureAI::Start() {
    // Both bounds are included in the draw, so 94 liveries give numbers 0 to 93.
    chosen = TrafficRandomInt(0, kLiveries - 1);
    const std::string name = "Livery/Livery-" + std::to_string(chosen);
    auto* tex = Resources::Load<Texture>(name);
    if (!tex) {
        // A missing texture leaves the material untouched, though `chosen` keeps the number drawn.
        Debug::LogWarning("RandomTextureAI on '{}': no texture '{}'; the livery stays", gameObject()->Name(),
                          name);
        return;
    }
    if (Material* m = vehicleMaterial.get()) m->SetMainTexture(tex);
}

}  // namespace ew
