/*
 * Fills the route panel's labels with the scene's city names and turns the two picks into stored
 * settings. OnEnable writes the names to both label rows and to the store. TombolOrigin then
 * stores the origin and swaps the panels, and TombolDestination stores the destination and hands
 * over to the menu manager. City numbers start at 1 throughout, so each lookup table is indexed
 * with the number minus 1.
 */
#include "frontend/map_manager.h"

#include "common/snd_player.h"
#include "frontend/menu_manager.h"
#include "platform/data/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace ew {

// These fixed words are what "Origin" and "Destination" store, apart from the display names: 3
// gives "Tiga" whatever the scene calls that city. The range is tested before the table is
// indexed, so 0 and 9 never reach it.
const char* MapManager::CityWord(int nomor) {
    static const char* const words[] = {"Satu", "Dua", "Tiga", "Empat", "Lima", "Enam", "Tujuh", "Delapan"};
    return nomor >= 1 && nomor <= 8 ? words[nomor - 1] : nullptr;
}

// Unlike CityWord this does not check the range: city must be 1..8, which the loops in OnEnable
// guarantee. The table holds pointers to the members, so the returned reference outlives the local
// array.
const std::string& MapManager::DisplayName(int city) const {
    const std::string* names[] = {&Satu, &Dua, &Tiga, &Empat, &Lima, &Enam, &Tujuh, &Delapan};
    return *names[city - 1];
}

// Has the same 1..8 precondition as DisplayName. The result can be null for a button the scene
// left unset, so test it before use.
Button* MapManager::DestinationButton(int city) const {
    const Ref<Button>* b[] = {&Destination1, &Destination2, &Destination3, &Destination4,
                              &Destination5, &Destination6, &Destination7, &Destination8};
    return b[city - 1]->get();
}

void MapManager::OnEnable() {
    const Ref<Text>* origin[] = {&Kota1, &Kota2, &Kota3, &Kota4, &Kota5, &Kota6, &Kota7, &Kota8};
    const Ref<Text>* dest[] = {&KotaDestination1, &KotaDestination2, &KotaDestination3, &KotaDestination4,
                               &KotaDestination5, &KotaDestination6, &KotaDestination7, &KotaDestination8};
    // A label that is not set is skipped, but its city's name is still stored below.
    for (int i = 1; i <= 8; ++i)
        if (Text* t = origin[i - 1]->get()) t->text = DisplayName(i);
    for (int i = 1; i <= 8; ++i)
        if (Text* t = dest[i - 1]->get()) t->text = DisplayName(i);
    // Rewritten at every menu start, so the game scene always sees this build's names.
    for (int i = 1; i <= 8; ++i) PlayerPrefs::SetString("Kota" + std::to_string(i), DisplayName(i));
}

void MapManager::TombolOrigin(int nomor) {
    SndPlayer::playClick();
    if (PanelOrigin) PanelOrigin->SetActive(false);
    if (PanelDestination) PanelDestination->SetActive(true);
    const char* word = CityWord(nomor);
    // The panels have already switched by now; a number outside 1..8 stores nothing and leaves the
    // destination buttons as they were.
    if (!word) return;
    PlayerPrefs::SetString("Origin", word);
    // Word and number are written together so that both keys name the same city, such as "Empat"
    // and 4. The loop below sets all eight buttons, so changing the origin from 2 to 5 frees
    // button 2 again while it blocks 5.
    PlayerPrefs::SetInt("OriginID", nomor);
    // The destination cannot be the origin.
    for (int i = 1; i <= 8; ++i)
        if (Button* b = DestinationButton(i)) b->SetInteractable(i != nomor);
}

void MapManager::TombolDestination(int nomor) {
    SndPlayer::playClick();
    const char* word = CityWord(nomor);
    if (!word) return;
    PlayerPrefs::SetString("Destination", word);
    PlayerPrefs::SetInt("DestinationID", nomor);
    // Comes last, so that both destination keys are in the store before the menu moves on.
    if (menuManager) menuManager->TombolPlay();
}

void MapManager::Reflect(TypeBuilder<MapManager>& t) {
    t.Field("menuManager", &MapManager::menuManager)
        .Field("Satu", &MapManager::Satu)
        .Field("Dua", &MapManager::Dua)
        .Field("Tiga", &MapManager::Tiga)
        .Field("Empat", &MapManager::Empat)
        .Field("Lima", &MapManager::Lima)
        .Field("Enam", &MapManager::Enam)
        .Field("Tujuh", &MapManager::Tujuh)
        .Field("Delapan", &MapManager::Delapan)
        .Field("PanelOrigin", &MapManager::PanelOrigin)
        .Field("PanelDestination", &MapManager::PanelDestination)
        .Field("Kota1", &MapManager::Kota1)
        .Field("Kota2", &MapManager::Kota2)
        .Field("Kota3", &MapManager::Kota3)
        .Field("Kota4", &MapManager::Kota4)
        .Field("Kota5", &MapManager::Kota5)
        .Field("Kota6", &MapManager::Kota6)
        .Field("Kota7", &MapManager::Kota7)
        .Field("Kota8", &MapManager::Kota8)
        .Field("KotaDestination1", &MapManager::KotaDestination1)
        .Field("KotaDestination2", &MapManager::KotaDestination2)
        .Field("KotaDestination3", &MapManager::KotaDestination3)
        .Field("KotaDestination4", &MapManager::KotaDestination4)
        .Field("KotaDestination5", &MapManager::KotaDestination5)
        .Field("KotaDestination6", &MapManager::KotaDestination6)
        .Field("KotaDestination7", &MapManager::KotaDestination7)
        .Field("KotaDestination8", &MapManager::KotaDestination8)
        .Field("Destination1", &MapManager::Destination1)
        .Field("Destination2", &MapManager::Destination2)
        .Field("Destination3", &MapManager::Destination3)
        .Field("Destination4", &MapManager::Destination4)
        .Field("Destination5", &MapManager::Destination5)
        .Field("Destination6", &MapManager::Destination6)
        .Field("Destination7", &MapManager::Destination7)
        .Field("Destination8", &MapManager::Destination8)
        .Method("TombolOrigin", &MapManager::TombolOrigin)
        .Method("TombolDestination", &MapManager::TombolDestination);
}

}  // namespace ew
