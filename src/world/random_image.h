#pragma once
// Shows one picture of `sprites`, chosen at random when it starts, in the Image of its object.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/render/texture2d.h"

namespace ew {

class Texture2D;

class RandomImage : public Behaviour {
public:
    std::vector<Ref<Texture2D>> sprites;

    void Start() override;
    static void Reflect(TypeBuilder<RandomImage>& t) { t.Field("sprites", &RandomImage::sprites); }
};

}  // namespace ew
