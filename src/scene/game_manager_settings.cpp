// The stored steering, graphics and traffic settings applied at start.
#include "platform/app/quality_settings.h"
#include "platform/data/player_prefs.h"
#include "scene/game_manager.h"

namespace ew {

// An empty stored value counts as "Setir". A word that matches no branch leaves both control
// groups as the scene has them.
void GameManager::PilihKemudi() {
    std::string mode = PlayerPrefs::GetString("Setir");
    auto show = [](Ref<GameObject>& g, bool on) {
        if (g) g->SetActive(on);
    };
    if (mode == "Tombol") {
        show(KontrolTombol, true);
        show(KontrolSetir, false);
    } else if (mode == "Setir" || mode.empty()) {
        show(KontrolSetir, true);
        show(KontrolTombol, false);
    } else if (mode == "Tilt") {
        show(KontrolTombol, false);
        show(KontrolSetir, false);
    }
}

// No word selects level 1: the three words map to 0, 2 and 3. An empty value counts as "Medium",
// and an unknown word leaves the current level alone.
void GameManager::PilihGraphic() {
    std::string q = PlayerPrefs::GetString("Graphic");
    if (q == "Low")
        QualitySettings::SetQualityLevel(0);
    else if (q == "Medium" || q.empty())
        QualitySettings::SetQualityLevel(2);
    else if (q == "High")
        QualitySettings::SetQualityLevel(3);
}

void GameManager::PilihTraffic() {
    std::string t = PlayerPrefs::GetString("Traffic");
    // Only switches a group on; none is switched off here.
    Ref<GameObject>* group = nullptr;
    if (t == "Low")
        group = &TrafficLow;
    else if (t == "Medium" || t.empty())
        group = &TrafficMedium;
    else if (t == "High")
        group = &TrafficHight;
    // `group` points at the member reference, not at the object, so two tests are needed: null
    // means the word was unknown, and an empty reference means the scene has no such group.
    if (group && *group) (*group)->SetActive(true);
}

}  // namespace ew
