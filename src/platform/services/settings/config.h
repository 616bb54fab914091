#pragma once
// The four ad unit identifiers, as the game's ad code names them; read from the settings in force.
#include <string>

namespace ew {

class Config {
public:
    static const std::string& Interstitial();
    static const std::string& Rewarded();
    static const std::string& RewardedInterstitial();
    static const std::string& AppOpen();
};

}  // namespace ew
