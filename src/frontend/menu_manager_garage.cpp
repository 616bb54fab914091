// The garage: stepping through the catalogue, buying and selecting a vehicle, wiping the store,
// and the settings buttons' marks.
#include <string>

#include "common/snd_player.h"
#include "frontend/menu_manager.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/player_prefs.h"
#include "platform/ui/text.h"
#include "scene/keuangan.h"
#include "scene/player_prefs_keys.h"

namespace ew {

GameObject* MenuManager::ShowroomVehicle() {
    return GameObject::FindWithTag("Player");
}

// One flag, read from the store for the current ID, drives all three objects, so Play and Buy are
// never switched on together here.
void MenuManager::ShowOwnership() {
    bool owned = PlayerPrefs::GetInt(PlayerPrefsKeys::Car(ID)) == PlayerPrefsKeys::Owned;
    if (Play) Play->SetActive(owned);
    if (Buy) Buy->SetActive(!owned);
    if (ownedMark) ownedMark->SetActive(owned);
}

void MenuManager::ShowVehicle() {
    if (GameObject* old = ShowroomVehicle()) {
        // Hidden now so the tag finds the new copy in this frame; destroyed at the frame's end.
        old->SetActive(false);
        World::Get().Destroy(old);
    }
    // ID is checked against each list separately, since vehicles, vehicleNames and Values may
    // differ in length. Where a list is too short, that step is skipped and its label keeps the
    // former text.
    if (ID >= 0 && ID < static_cast<int>(vehicles.size()) && vehicles[static_cast<size_t>(ID)] &&
        RespawnPoint)
        World::Get().Instantiate(vehicles[static_cast<size_t>(ID)].get(), RespawnPoint->Position(),
                                 RespawnPoint->Rotation());
    ShowOwnership();
    if (vehicleNameText && ID >= 0 && ID < static_cast<int>(vehicleNames.size()))
        vehicleNameText->text = vehicleNames[static_cast<size_t>(ID)];
    // The pattern groups thousands, and its final 0 makes a price of zero print as "0" instead of
    // nothing.
    if (vehiclePriceText && ID >= 0 && ID < static_cast<int>(Values.size()))
        vehiclePriceText->text =
            TextFormat::Composite("{0:#,0}", {static_cast<double>(Values[static_cast<size_t>(ID)])});
    if (LiveryText) LiveryText->text = std::to_string(PlayerPrefs::GetInt(PlayerPrefsKeys::Livery(ID)));
    ManagemenLivery();
    SndPlayer::playClick();
}

void MenuManager::NextCar() {
    // Stops at the last vehicle instead of wrapping round: with three vehicles, ID 2 stays 2. The
    // size is cast before 1 is subtracted, so an empty list gives -1 and ID does not move;
    // unsigned arithmetic would give a huge number.
    if (ID < static_cast<int>(vehicles.size()) - 1) ++ID;
    ShowVehicle();
}

void MenuManager::PrevCar() {
    // The lower end is 0. ShowVehicle runs even when ID did not move, so the vehicle is rebuilt
    // and the click is heard.
    if (ID > 0) --ID;
    ShowVehicle();
}

void MenuManager::BuyCar() {
    const int money = PlayerPrefs::GetInt(PlayerPrefsKeys::Currency);
    const int price = ID >= 0 && ID < static_cast<int>(Values.size()) ? Values[static_cast<size_t>(ID)] : 0;
    // Having exactly the price is enough. With 500 in the store and a price of 800, the choice
    // falls to the gift counter: Shop opens while gifts are left, and warningPanel opens at 0.
    if (price <= money) {
        PlayerPrefs::SetInt(PlayerPrefsKeys::Car(ID), PlayerPrefsKeys::Owned);
        TotalBayar(price);
        if (Play) Play->SetActive(true);
        if (Buy) Buy->SetActive(false);
        if (ownedMark) ownedMark->SetActive(true);
    } else if (counter != 0) {
        if (Shop) Shop->SetActive(true);
    } else if (warningPanel) {
        warningPanel->SetActive(true);
    }
    SndPlayer::playClick();
}

void MenuManager::TotalBayar(int amount) {
    // The wallet pays from memory: bring it in line with the store the test above read.
    Keuangan::LoadCurrency();
    Keuangan::DeductCurrency(amount);
}

void MenuManager::SelectCar() {
    // Stored before the map opens, so the route panel is never reached with an older choice in the
    // store.
    PlayerPrefs::SetInt(PlayerPrefsKeys::CarID, ID);
    Debug::Log(std::to_string(ID));
    TombolMap();
    SndPlayer::playClick();
}

void MenuManager::TutupPanel() {
    if (Shop) Shop->SetActive(false);
    if (warningPanel) warningPanel->SetActive(false);
    SndPlayer::playClick();
}

void MenuManager::AskHapus() {
    if (hapusConfirm) hapusConfirm->SetActive(true);
    SndPlayer::playClick();
}

void MenuManager::CancelHapus() {
    if (hapusConfirm) hapusConfirm->SetActive(false);
    SndPlayer::playClick();
}

void MenuManager::Hapus() {
    if (hapusConfirm) hapusConfirm->SetActive(false);
    Keuangan::ClearData();
    // Read after ClearData, so the label shows the wallet as the wipe left it.
    if (Uang) Uang->text = TextFormat::N0(Keuangan::currency);
}

void MenuManager::ShowSettingChoices() {
    struct Row {
        const char* key;
        const char* fallback;
        const char* values[3];
        std::vector<Ref<GameObject>>* marks;
    };
    // Each row points at the member's own vector, so nothing is copied. The order of the values
    // must match the order of the marks, because both are read with the same index.
    Row rows[] = {{PlayerPrefsKeys::Setir, "Setir", {"Tombol", "Tilt", "Setir"}, &steeringChoices},
                  {PlayerPrefsKeys::Graphic, "Medium", {"Low", "Medium", "High"}, &graphicChoices},
                  {PlayerPrefsKeys::Traffic, "Medium", {"Low", "Medium", "High"}, &trafficChoices}};
    for (Row& r : rows) {
        std::string v = PlayerPrefs::GetString(r.key);
        // An empty or unknown value plays as the default, so the default is what shows.
        bool known = false;
        // Compares text, not pointers, because v is a std::string. A stored "Ultra" for the
        // graphics matches none of the three, so v becomes "Medium" and the second mark is lit.
        for (const char* x : r.values) known = known || v == x;
        if (!known) v = r.fallback;
        // Bounded by the marks supplied as well as the three values, so a shorter list is fine and
        // extra marks are left untouched.
        for (size_t i = 0; i < r.marks->size() && i < 3; ++i)
            if (GameObject* m = (*r.marks)[i].get()) m->SetActive(v == r.values[i]);
    }
}

}  // namespace ew
