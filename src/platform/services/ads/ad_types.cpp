/*
 * Gives advertisement kinds and errors a short text form, such as the kind named in warnings.
 */
#include "platform/services/ads/ad_types.h"

#include <fmt/format.h>

namespace ew {

const char* AdKindName(AdKind k) {
    switch (k) {
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
        case AdKind::RewardedInterstitial:
            return "rewarded interstitial";
        case AdKind::AppOpen:
            return "app open";
    }
    // Reached only by a value outside the enum, for example a bad integer cast.
    return "?";
}

std::string AdError::ToString() const {
    return fmt::format("code {}: {}", static_cast<int>(code), message);
}

}  // namespace ew
