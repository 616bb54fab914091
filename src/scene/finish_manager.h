#pragma once
// On the finish panel: shows the trip's wage whenever the panel comes up.
//
// Scene wiring: `gameManager` is the scene's controller, `gaji` the panel's wage label.
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class GameManager;
class Text;

class FinishManager : public Behaviour {
public:
    Ref<GameManager> gameManager;
    Ref<Text> gaji;

    void OnEnable() override;

    static void Reflect(TypeBuilder<FinishManager>& t);
};

}  // namespace ew
