#pragma once
// The game's service settings: ad unit ids and the ad simulation, web addresses, the product
// name and package identifier, the http time-out. Read at start from settings.json in the asset
// root, then from $XDG_CONFIG_HOME/eightway/settings.json, key by key (the user's file only
// overrides the keys it names). A malformed file is logged once and leaves the values it would
// have changed as they were.
#include <string>
#include <string_view>

namespace ew {

struct AdUnitIds {
    std::string interstitial = "eightway-house-interstitial-01";
    std::string rewarded = "eightway-house-rewarded-01";
    std::string rewardedInterstitial = "eightway-house-rewarded-interstitial-01";
    std::string appOpen = "eightway-house-app-open-01";
};

// How the simulated ad network behaves.
struct AdSimulation {
    float loadDelay = 1.0f;  // s of real time from a request to its answer, >= 0
    bool offline = false;    // every load fails with a network error
    float fillRate = 1.0f;   // 0..1, share of loads that get an advertisement
};

struct WebAddresses {
    std::string instagram = "https://www.instagram.com/eightway.game";
    std::string youtube = "https://www.youtube.com/@eightway.game";
    std::string developerPage = "https://eightway.example/games";
    std::string privacyPolicy = "https://eightway.example/privacy";
    // Answers whether the player is in the consent area; encrypted by default (the answer
    // decides whether the consent panel shows, so it must not be forgeable on the way).
    std::string consentQuery = "https://ads.eightway.example/getconfig/pubvendors";
};

class Settings {
public:
    std::string productName = "Eightway";
    std::string packageIdentifier = "com.eightway.game";
    AdUnitIds adUnits;
    std::string adKeyword = "bus simulator";  // the one targeting keyword of keyword requests
    AdSimulation adSimulation;
    WebAddresses urls;
    float httpTimeout = 5.0f;  // s, > 0

    // The settings in force (the defaults until Load or Set).
    static const Settings& Get();
    static void Set(const Settings& s);

    // Reads <assetRoot>/settings.json, then the user's file, makes the result current and
    // returns it. `userFile` empty: UserFilePath().
    static const Settings& Load(const std::string& assetRoot, const std::string& userFile = {});

    // Applies the keys present in `jsonText` over `base`. A text that is not a JSON object
    // yields `base` and one error line naming `source`; a key of the wrong type or out of range
    // keeps its value in `base` and logs one warning.
    static Settings Parse(std::string_view jsonText, const Settings& base, std::string_view source,
                          bool* ok = nullptr);
    // The file's text for these values (the content builder writes the shipped file with it).
    std::string ToJson() const;

    // $XDG_CONFIG_HOME/eightway/settings.json ($HOME/.config when XDG_CONFIG_HOME is unset).
    static std::string UserFilePath();
};

}  // namespace ew
