#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace ew {

// Holds four object groups of a scene and switches them on when it becomes active.
class ContentManager : public Behaviour {
public:
    Ref<GameObject> Pembatas, Cinematic, Traffic, GPS;
    void OnEnable() override;
    static void Reflect(TypeBuilder<ContentManager>& t);
};

}  // namespace ew
