#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace ew {

// Collects every object tagged "People" before its first frame.
class FindTag : public Behaviour {
public:
    std::vector<Ref<GameObject>> objectTag;
    void Start() override;
    static void Reflect(TypeBuilder<FindTag>& t) { t.Field("objectTag", &FindTag::objectTag); }
};

}  // namespace ew
