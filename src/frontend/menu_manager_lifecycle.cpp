// The menu's start and its every-frame work.
#include <algorithm>
#include <cctype>

#include "frontend/developer_options.h"
#include "frontend/menu_manager.h"
#include "platform/app/application.h"
#include "platform/app/quality_settings.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/core/world.h"
#include "platform/data/player_prefs.h"
#include "platform/input/input.h"
#include "platform/services/ads/ad_network.h"
#include "platform/ui/text.h"
#include "scene/keuangan.h"
#include "vehicle/game_input.h"

namespace ew {

void MenuManager::Awake() {
    // A pedal or key held while the drive was left must not move the showroom's bus.
    GameInput::ZeroAll();
    AdNetwork::Initialize([](const InitializationStatus&) {});
    RequestInterstitial();
    RequestRewarded();
}

void MenuManager::Start() {
    StartLaunch();  // the consent check, then the stored gifts
    StartCoroutine(ScreenFadeOut(0.3f));
    Application::targetFrameRate = 60;
    QualitySettings::SetQualityLevel(kShowroomQualityLevel);
    if (Judul) {
        std::string title = Application::productName;
        std::transform(title.begin(), title.end(), title.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        Judul->text = title;
    }
    // First run: the wallet load first, so a store without "Currency" is reset before this.
    Keuangan::LoadCurrency();
    if (PlayerPrefs::GetInt("FirstRun") != 3) {
        // One transaction: one sync instead of 52, and never the first-run mark without the rest.
        PlayerPrefs::Batch firstRun;
        PlayerPrefs::SetInt("FirstRun", 3);
        PlayerPrefs::SetInt("Car0", 3);
        for (int n = 0; n <= 9; ++n)
            for (const char* item : {"FrontBumper0", "RearBumper0", "SideSkirt0", "Rims0", "Spoiler0"})
                PlayerPrefs::SetInt(std::to_string(n) + item, 3);
    }
    ID = PlayerPrefs::GetInt("CarID");
    // A stored index outside the catalogue (a shorter catalogue than the store knew) shows vehicle 0.
    if (!vehicles.empty() && (ID < 0 || ID >= static_cast<int>(vehicles.size()))) ID = 0;
    if (LiveryText) LiveryText->text = std::to_string(PlayerPrefs::GetInt("Livery" + std::to_string(ID)));
    ManagemenLivery();
    if (!GameObject::FindWithTag("Player") && ID >= 0 && ID < static_cast<int>(vehicles.size()) &&
        vehicles[ID] && RespawnPoint)
        World::Get().Instantiate(vehicles[ID], RespawnPoint->Position(), RespawnPoint->Rotation());
    if (vehicleNameText && ID >= 0 && ID < static_cast<int>(vehicleNames.size()))
        vehicleNameText->text = vehicleNames[ID];
    if (vehiclePriceText && ID >= 0 && ID < static_cast<int>(Values.size()))
        vehiclePriceText->text = TextFormat::Composite("{0:#,0}", {static_cast<double>(Values[ID])});
    ShowOwnership();
    ShowSettingChoices();
}

void MenuManager::Update() {
    if (giftButton) giftButton->SetActive(counter != 0);
    if (tampilJam) tampilJam->SetActive(counter == 0);
    if (giftNumber) giftNumber->text = std::to_string(counter);
    getSecondsLeft();
    if (DeveloperOptions::enabled && Input::GetKeyDown(KeyCode::H)) {
        PlayerPrefs::DeleteAll();
        Debug::Log("PlayerPrefs deleted");
    }
    Keuangan::LoadCurrency();
    if (Uang) Uang->text = TextFormat::N0(Keuangan::currency);
}

}  // namespace ew
