#pragma once
// Plain values passed to and from the simulated ad network.
#include <cstdint>
#include <string>
#include <vector>

namespace ew {

enum class AdKind { Interstitial, Rewarded, RewardedInterstitial, AppOpen };
const char* AdKindName(AdKind k);

enum class AdOrientation { Portrait, LandscapeLeft, LandscapeRight };

// A request: empty, or with targeting keywords.
struct AdRequest {
    std::vector<std::string> keywords;
    AdRequest& AddKeyword(std::string k) {
        keywords.push_back(std::move(k));
        return *this;
    }
};

// Error codes of the simulated network.
enum class AdErrorCode {
    InvalidRequest = 1,
    NetworkError = 2,
    NoFill = 3,
    NotReady = 4,
    AlreadyUsed = 5,
    AnotherAdShowing = 6,
    Expired = 7,
    PresentFailed = 8
};

struct AdError {
    AdErrorCode code = AdErrorCode::InvalidRequest;
    std::string message;
    const std::string& GetMessage() const { return message; }
    std::string ToString() const;  // "code 3: No fill."
};

struct Reward {
    std::string type;
    double amount = 0;
};

// A paid event: value in millionths of the currency unit.
struct AdValue {
    std::string currencyCode = "USD";
    int64_t valueMicros = 0;
};

struct InitializationStatus {
    bool ready = true;
};

}  // namespace ew
