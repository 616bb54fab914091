/*
 * Runs the tank as one ordered pass per frame: burn or pin the level, redraw labels and gauge,
 * then test that same level against the warning, panel and empty marks. Awake and Start must come
 * first, since they fill the tank and find the engine that sets the burn rate. `current` is the
 * state everything shares; the refill methods only raise it, and the next Update brings the gauge
 * and the warning back in line. The flags beside it turn levels into single events, so sounds and
 * panels are not triggered again every frame.
 */
#include "scene/fuel_system.h"

#include <algorithm>
#include <cmath>

#include "common/snd_player.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "vehicle/blinker.h"
#include "vehicle/game_input.h"
#include "vehicle/vehicle_audio.h"

namespace ew {

// At a simulated 1500 rpm Update passes 3000, which gives 0.15 units per second, so 100 seconds at
// that speed burn 15 units.
float FuelSystem::ConsumptionRate(float r) {
    // The table's boundaries (0, exactly 2000, exactly 4000) burn nothing.
    if (r > 0 && r < 2000) return 0.07f;
    if (r > 2000 && r < 4000) return 0.15f;
    if (r > 4000) return 0.4f;
    return 0;
}

void FuelSystem::Awake() {
    // Overwrites whatever `current` held, although it is a registered field: only `kapasitas`
    // decides the starting level.
    current = kapasitas;
}

void FuelSystem::Start() {
    if (fuelBar) barColor = fuelBar->color;
    // The player has to be found before its VehicleAudio can be asked for. References that are
    // already set are kept. With no VehicleAudio the engine figure stays 0 and nothing burns.
    if (!player) player = GameObject::FindWithTag("Player");
    if (player && !vehicleAudio) vehicleAudio = player->GetComponent<VehicleAudio>();
    if (!audioSource) audioSource = GetComponent<AudioSource>();
}

void FuelSystem::Show(Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

void FuelSystem::Update() {
    // 1.
    if (unlimited) {
        Show(fuelText, false);
        Show(ButtonFuelUnlimited, false);
        Show(fuelUnlimitedIcon, true);
        // Pinned again every frame, so a warning that was on is switched off further down in this
        // same pass.
        current = kapasitas;
    } else {
        // 2.
        const float rpm = vehicleAudio ? vehicleAudio->simulatedEngineRpm() : 0.0f;
        // The sign is dropped so that a negative engine figure burns too: -900 becomes 1800, which
        // costs 0.07 units per second.
        currentRPM = std::abs(2 * rpm);
        current -= Time::deltaTime * ConsumptionRate(currentRPM);
        // An empty tank keeps burning a hair below zero until step 5 clamps it; the figure
        // reads "000" then, not "-000". Written only when the whole units change.
        const float shown = std::max(current, 0.0f);
        // 149.6 rounds to 150 and 149.4 to 149. The start value of -1 can never match a level held
        // at zero or above, so the first pass always writes the labels.
        const long long units = std::llround(shown);
        if (units != shownUnits_) {
            shownUnits_ = units;
            const std::string figure = TextFormat::Pattern(shown, "000");
            if (fuelTxt) fuelTxt->text = figure;
            if (fuelSisa) fuelSisa->text = figure;
        }
        Show(ButtonFuelUnlimited, true);
    }
    if (fuelBar) {
        // The capacity test avoids a division by zero; 75 units of 150 fill half the bar.
        fuelBar->fillAmount = kapasitas > 0 ? std::clamp(current / kapasitas, 0.0f, 1.0f) : 0.0f;
        fuelBar->color = current <= kWarnAt ? Color(1, 0.15f, 0.1f, 1) : barColor;
    }
    // 3. Started and stopped once per crossing of the mark, not every frame.
    if (!blinker_ && fuelTxt) blinker_ = fuelTxt->GetComponent<Blinker>();
    Blinker* blinker = blinker_.get();
    if (current <= kWarnAt && !notification) {
        if (audioSource) audioSource->Play();
        Debug::Log("audio play");
        if (fuelIcon) fuelIcon->color = Color(1, 0, 0, 1);
        if (blinker) blinker->activeBlinker();
        notification = true;
    } else if (current > kWarnAt && notification) {
        if (audioSource) audioSource->Stop();
        if (fuelIcon) fuelIcon->color = Color::white();
        if (blinker) blinker->disableBlinker();
        Debug::Log("audio stop");
        notification = false;
    }
    // 4. Each panel once per drive, even after refuelling.
    if (current <= kFirstPromptAt && !adsSatu) {
        // A tank of 140 units or less meets this mark on its first burning frame.
        Show(PanelFuelLimit, true);
        SndPlayer::playBeep();
        adsSatu = true;
    }
    if (current <= kSecondPromptAt && !adsDua) {
        Show(PanelFuelLimit, true);
        SndPlayer::playBeep();
        adsDua = true;
    }
    // 5.
    if (current <= 0) {
        // Zero still passes the test above, so the panels and the input are forced again on every
        // frame until the tank is refilled.
        current = 0;
        Show(PanelFuelEmpty, true);
        Show(PanelKontrol, false);
        GameInput::ZeroAll();
    }
    // 6.
    if (Input::GetKeyDown(fillKey)) resetFuel();
}

void FuelSystem::resetFuel() {
    current = kapasitas;
    Debug::Log("Fuel Reset");
    SndPlayer::playBeep();
}

// Update only ever hides the controls, so they are brought back here along with closing the
// empty-tank panel.
void FuelSystem::freeUnlimitedFuel() {
    unlimited = true;
    current = kapasitas;
    SndPlayer::playBeep();
    Show(PanelKontrol, true);
    Show(PanelFuelEmpty, false);
}

void FuelSystem::TombolFuelUnlimited() {
    Show(PanelFuelUnlimited, true);
    SndPlayer::playBeep();
}

void FuelSystem::TombolCancelFuelUnlimited() {
    Show(PanelFuelUnlimited, false);
    SndPlayer::playBeep();
}

void FuelSystem::TombolTutupFuelLimit() {
    Show(PanelFuelLimit, false);
    SndPlayer::playClick();
}

// GameManager sends "freeUnlimitedFuel" as a string, so the registered name and that string must
// stay the same.
void FuelSystem::Reflect(TypeBuilder<FuelSystem>& t) {
    t.Field("current", &FuelSystem::current)
        .Field("kapasitas", &FuelSystem::kapasitas)
        .Field("unlimited", &FuelSystem::unlimited)
        .Field("player", &FuelSystem::player)
        .Field("vehicleAudio", &FuelSystem::vehicleAudio)
        .Field("audioSource", &FuelSystem::audioSource)
        .Field("PanelKontrol", &FuelSystem::PanelKontrol)
        .Field("PanelFuelEmpty", &FuelSystem::PanelFuelEmpty)
        .Field("PanelFuelLimit", &FuelSystem::PanelFuelLimit)
        .Field("PanelFuelUnlimited", &FuelSystem::PanelFuelUnlimited)
        .Field("fuelTxt", &FuelSystem::fuelTxt)
        .Field("fuelSisa", &FuelSystem::fuelSisa)
        .Field("fuelIcon", &FuelSystem::fuelIcon)
        .Field("fuelText", &FuelSystem::fuelText)
        .Field("fuelUnlimitedIcon", &FuelSystem::fuelUnlimitedIcon)
        .Field("ButtonFuelUnlimited", &FuelSystem::ButtonFuelUnlimited)
        .Field("fuelBar", &FuelSystem::fuelBar)
        .Method("resetFuel", &FuelSystem::resetFuel)
        .Method("freeUnlimitedFuel", &FuelSystem::freeUnlimitedFuel)
        .Method("TombolFuelUnlimited", &FuelSystem::TombolFuelUnlimited)
        .Method("TombolCancelFuelUnlimited", &FuelSystem::TombolCancelFuelUnlimited)
        .Method("TombolTutupFuelLimit", &FuelSystem::TombolTutupFuelLimit);
}

}  // namespace ew
