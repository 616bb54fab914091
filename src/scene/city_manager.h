#pragma once
// Labels a chunk's city: its signs show the stored display name of the chunk's city.
#include <string>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class CityManager : public Behaviour {
public:
    std::string currentScene;
    int currentSceneID = 0;
    // Optional sign labels: any component with a registered "SetText" (a 3-D or a UI label).
    Ref<Component> label1, label2;

    void Start() override;
    static void Reflect(TypeBuilder<CityManager>& t);
};

}  // namespace ew
