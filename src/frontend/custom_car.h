#pragma once
// The customisation panel's tabs: each tab button shows its own sub-panel and hides the other
// six, without a sound.
//
// Scene wiring (on the customisation panel): the seven sub-panels; the tab buttons call the
// Tombol… of their tab.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace ew {

class CustomCar : public Behaviour {
public:
    Ref<GameObject> Livery, FrontBumper, RearBumper, SideSkirt, Spoiler, Rims, Camber;

    void TombolLivery() { Show(0); }
    void TombolFrontBumper() { Show(1); }
    void TombolRearBumper() { Show(2); }
    void TombolSideSkirt() { Show(3); }
    void TombolSpoiler() { Show(4); }
    void TombolRims() { Show(5); }
    void TombolCamber() { Show(6); }
    static void Reflect(TypeBuilder<CustomCar>& t);

private:
    void Show(int tab);
};

}  // namespace ew
