// The garage's and the livery's fields and buttons of the menu controller.
#include "frontend/menu_manager.h"
#include "platform/render/material.h"
#include "platform/render/texture2d.h"
#include "platform/ui/color_picker.h"

namespace ew {

// Registers each member under a string equal to its C++ name, so a rename has to change both. The
// material, texture and picker types are only forward-declared in the controller's header; their
// definitions come from the includes above.
void MenuManager::ReflectGarage(TypeBuilder<MenuManager>& t) {
    // The first three lists are indexed by vehicle, the three lists of choices by button position.
    // LiveryNumber is left out, as are ShowSettingChoices, GrantRewardedLivery and
    // OnGalleryPicked, which are reached from code. Of the methods here, TotalBayar and
    // PasangLivery take an int and the others take no argument.
    t.Field("vehicleMaterial", &MenuManager::vehicleMaterial)
        .Field("vehicleRims", &MenuManager::vehicleRims)
        .Field("vehicleLivery", &MenuManager::vehicleLivery)
        .Field("picker", &MenuManager::picker)
        .Field("LiveryShop", &MenuManager::LiveryShop)
        .Field("ownedMark", &MenuManager::ownedMark)
        .Field("hapusConfirm", &MenuManager::hapusConfirm)
        .Field("steeringChoices", &MenuManager::steeringChoices)
        .Field("graphicChoices", &MenuManager::graphicChoices)
        .Field("trafficChoices", &MenuManager::trafficChoices)
        .Method("NextCar", &MenuManager::NextCar)
        .Method("PrevCar", &MenuManager::PrevCar)
        .Method("BuyCar", &MenuManager::BuyCar)
        .Method("TotalBayar", &MenuManager::TotalBayar)
        .Method("SelectCar", &MenuManager::SelectCar)
        .Method("TutupPanel", &MenuManager::TutupPanel)
        .Method("AskHapus", &MenuManager::AskHapus)
        .Method("CancelHapus", &MenuManager::CancelHapus)
        .Method("Hapus", &MenuManager::Hapus)
        .Method("PasangLivery", &MenuManager::PasangLivery)
        .Method("BeliLivery", &MenuManager::BeliLivery)
        .Method("AdsLivery", &MenuManager::AdsLivery)
        .Method("ResetLivery", &MenuManager::ResetLivery)
        .Method("CariGambarBody", &MenuManager::CariGambarBody)
        .Method("StartPaint", &MenuManager::StartPaint)
        .Method("ManagemenLivery", &MenuManager::ManagemenLivery);
}

}  // namespace ew
