/*
 * Keeps one balance in a static and in the preference store, clamping each change to the int range
 * and saving it at once.
 */
#include "scene/keuangan.h"

#include <algorithm>
#include <climits>

#include "platform/core/log.h"
#include "platform/data/player_prefs.h"
#include "scene/player_prefs_keys.h"

namespace ew {

namespace {
// Sums stop at the int limits instead of wrapping a rich player into debt.
int Saturate(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}
}  // namespace

void Keuangan::LoadCurrency() {
    if (!PlayerPrefs::HasKey(PlayerPrefsKeys::Currency)) {
        // A missing balance resets the whole store, not just this key.
        ClearData();
        return;
    }
    currency = PlayerPrefs::GetInt(PlayerPrefsKeys::Currency, currency);
}

void Keuangan::SaveCurrency() {
    PlayerPrefs::SetInt(PlayerPrefsKeys::Currency, currency);
}

void Keuangan::AddCurrency(int amount) {
    currency = PlayerPrefs::GetInt(PlayerPrefsKeys::Currency, currency);
    // The sum is widened first, since an int addition would overflow before the clamp: 2147483647
    // plus 500 stays 2147483647.
    currency = Saturate(static_cast<long long>(currency) + amount);
    SaveCurrency();
}

void Keuangan::DeductCurrency(int amount) {
    currency = Saturate(static_cast<long long>(currency) - amount);
    SaveCurrency();
}

void Keuangan::ClearData() {
    // Also removes the route, "CarID" and the settings words.
    PlayerPrefs::DeleteAll();
    currency = startingCurrency;
    SaveCurrency();
    Debug::Log("Uang Di reset");
}

}  // namespace ew
