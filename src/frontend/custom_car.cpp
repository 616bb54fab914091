/*
 * Switches between the seven customisation panels, keeping one open at a time. Show receives a tab
 * number, closes the other panels and then opens the chosen one; the reflected methods make the
 * tabs callable by name.
 */
#include "frontend/custom_car.h"

namespace ew {

void CustomCar::Show(int tab) {
    // The order here is the tab numbering, from 0 for Livery to 6 for Camber, and `tab` must lie
    // in that range. Reordering the list changes which panel a number opens.
    Ref<GameObject>* panels[] = {&Livery, &FrontBumper, &RearBumper, &SideSkirt, &Spoiler, &Rims, &Camber};
    // Hide first, then show: a panel that wakes finds its siblings already closed.
    for (int i = 0; i < 7; ++i)
        if (i != tab && *panels[i]) (*panels[i])->SetActive(false);
    // A panel that is not wired is skipped, though the others have been closed by then.
    if (*panels[tab]) (*panels[tab])->SetActive(true);
}

void CustomCar::Reflect(TypeBuilder<CustomCar>& t) {
    t.Field("Livery", &CustomCar::Livery)
        .Field("FrontBumper", &CustomCar::FrontBumper)
        .Field("RearBumper", &CustomCar::RearBumper)
        .Field("SideSkirt", &CustomCar::SideSkirt)
        .Field("Spoiler", &CustomCar::Spoiler)
        .Field("Rims", &CustomCar::Rims)
        .Field("Camber", &CustomCar::Camber)
        .Method("TombolLivery", &CustomCar::TombolLivery)
        .Method("TombolFrontBumper", &CustomCar::TombolFrontBumper)
        .Method("TombolRearBumper", &CustomCar::TombolRearBumper)
        .Method("TombolSideSkirt", &CustomCar::TombolSideSkirt)
        .Method("TombolSpoiler", &CustomCar::TombolSpoiler)
        .Method("TombolRims", &CustomCar::TombolRims)
        .Method("TombolCamber", &CustomCar::TombolCamber);
}

}  // namespace ew
