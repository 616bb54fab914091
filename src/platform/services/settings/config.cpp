/*
 * Forwards each lookup to the settings in force; the returned references point into that shared
 * object, so they show new values after Settings::Set.
 */
#include "platform/services/settings/config.h"

#include "platform/services/settings/settings.h"

namespace ew {

const std::string& Config::Interstitial() {
    return Settings::Get().adUnits.interstitial;
}
const std::string& Config::Rewarded() {
    return Settings::Get().adUnits.rewarded;
}
const std::string& Config::RewardedInterstitial() {
    return Settings::Get().adUnits.rewardedInterstitial;
}
const std::string& Config::AppOpen() {
    return Settings::Get().adUnits.appOpen;
}

}  // namespace ew
