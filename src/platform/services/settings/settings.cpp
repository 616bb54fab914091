/*
 * Keeps one process-wide Settings object and converts it from and to JSON through a single table
 * of keys. Load starts from the built-in defaults, parses the shipped file over them and the
 * user's file over that result, then publishes it with Set. Parse and ToJson both walk the table
 * and reach each field through Target, so reading and writing use the same paths.
 */
#include "platform/services/settings/settings.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <variant>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/read_file.h"

namespace ew {

namespace {

using Json = nlohmann::json;

// Built on first use, so it is ready even for callers in static initialisers. Set assigns into
// this same object, so references from Get stay valid and see the new values.
Settings& Current() {
    static Settings s;
    return s;
}

// One settable key: its JSON pointer and where it lands.
struct Key {
    const char* pointer;
    // The member pointer's type tells both which struct owns the field and which kind of JSON
    // value it accepts.
    std::variant<std::string Settings::*, float Settings::*, bool Settings::*, std::string AdUnitIds::*,
                 float AdSimulation::*, bool AdSimulation::*, std::string WebAddresses::*>
        member;
    float min = 0, max = 0;  // float range when max > min; strings must be non-empty
};

// A field without a row here is neither read by Parse nor written by ToJson. A float row needs its
// own range: left at 0 to 0, only the value 0 would pass.
const std::vector<Key>& Keys() {
    static const std::vector<Key> keys = {
        {"/productName", &Settings::productName},
        {"/packageIdentifier", &Settings::packageIdentifier},
        {"/ads/units/interstitial", &AdUnitIds::interstitial},
        {"/ads/units/rewarded", &AdUnitIds::rewarded},
        {"/ads/units/rewardedInterstitial", &AdUnitIds::rewardedInterstitial},
        {"/ads/units/appOpen", &AdUnitIds::appOpen},
        {"/ads/keyword", &Settings::adKeyword},
        {"/ads/simulation/loadDelay", &AdSimulation::loadDelay, 0.0f, 3600.0f},
        {"/ads/simulation/offline", &AdSimulation::offline},
        {"/ads/simulation/fillRate", &AdSimulation::fillRate, 0.0f, 1.0f},
        {"/urls/instagram", &WebAddresses::instagram},
        {"/urls/youtube", &WebAddresses::youtube},
        {"/urls/developerPage", &WebAddresses::developerPage},
        {"/urls/privacyPolicy", &WebAddresses::privacyPolicy},
        {"/urls/consentQuery", &WebAddresses::consentQuery},
        {"/http/timeout", &Settings::httpTimeout, 0.001f, 600.0f},
    };
    return keys;
}

// Picks the sub-struct from the pointer's type at compile time and returns a writable reference to
// the field. Pointers into a new sub-struct need a branch here as well as a place in Key's
// variant; otherwise the last branch does not compile.
template <class M>
auto& Target(Settings& s, M m) {
    using Owner = typename std::remove_cvref_t<decltype(m)>;
    if constexpr (std::is_same_v<Owner, std::string AdUnitIds::*>)
        return s.adUnits.*m;
    else if constexpr (std::is_same_v<Owner, float AdSimulation::*> ||
                       std::is_same_v<Owner, bool AdSimulation::*>)
        return s.adSimulation.*m;
    else if constexpr (std::is_same_v<Owner, std::string WebAddresses::*>)
        return s.urls.*m;
    else
        return s.*m;
}

// `exists` separates an absent file from an empty one: the empty one goes on to Parse, which
// reports it as invalid JSON.
std::string ReadFile(const std::string& path, bool& exists) {
    auto text = ReadFileText(path);
    exists = text.has_value();
    return text ? std::move(*text) : std::string();
}

}  // namespace

const Settings& Settings::Get() {
    return Current();
}

void Settings::Set(const Settings& s) {
    Current() = s;
}

Settings Settings::Parse(std::string_view jsonText, const Settings& base, std::string_view source, bool* ok) {
    Settings out = base;
    if (ok) *ok = false;
    // The false argument turns off exceptions; malformed text gives a discarded value instead.
    Json doc = Json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Debug::LogError("Settings: {} is not a valid JSON object; its values are ignored", source);
        return out;
    }
    // Walking the table rather than the document means unknown keys are ignored without a message.
    for (const Key& k : Keys()) {
        Json::json_pointer ptr(k.pointer);
        // Checked first because at() throws for a path that is not there; an absent key keeps its
        // base value.
        if (!doc.contains(ptr)) continue;
        const Json& v = doc.at(ptr);
        // The lambda is compiled once for each pointer type, and the type of `dst` selects the
        // check to apply.
        std::visit(
            [&](auto m) {
                auto& dst = Target(out, m);
                using T = std::remove_reference_t<decltype(dst)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    if (v.is_string() && !v.get<std::string>().empty())
                        dst = v.get<std::string>();
                    else
                        Debug::LogWarning("Settings: {} in {} should be a non-empty text; keeping \"{}\"",
                                          k.pointer, source, dst);
                } else if constexpr (std::is_same_v<T, bool>) {
                    if (v.is_boolean())
                        dst = v.get<bool>();
                    else
                        Debug::LogWarning("Settings: {} in {} should be true or false; keeping {}", k.pointer,
                                          source, dst);
                } else {
                    double d = v.is_number() ? v.get<double>() : -1e300;
                    // Both ends are included: a fillRate of 0 or 1 is taken, while 1.5 is refused
                    // and the old value stays. The comparison is done in double, before narrowing
                    // to float.
                    if (v.is_number() && d >= k.min && d <= k.max)
                        dst = static_cast<float>(d);
                    else
                        Debug::LogWarning("Settings: {} in {} should be a number from {} to {}; keeping {}",
                                          k.pointer, source, k.min, k.max, dst);
                }
            },
            k.member);
    }
    // Says only that the text was a JSON object; single keys may still have been refused.
    if (ok) *ok = true;
    return out;
}

std::string Settings::ToJson() const {
    Json doc = Json::object();
    // Target needs a non-const object, hence the copy.
    Settings copy = *this;
    // Indexing by JSON pointer creates the parents on the way: /ads/units/rewarded makes `ads` and
    // `units` if needed.
    for (const Key& k : Keys())
        std::visit([&](auto m) { doc[Json::json_pointer(k.pointer)] = Target(copy, m); }, k.member);
    return doc.dump(2) + "\n";
}

// With XDG_CONFIG_HOME unset and HOME at /home/player this gives
// /home/player/.config/eightway/settings.json. With neither usable the result is empty, and Load
// then skips the user's file.
std::string Settings::UserFilePath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg == '/')
        base = xdg;  // relative values are invalid and ignored
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.config";
    else
        return {};
    return base + "/eightway/settings.json";
}

const Settings& Settings::Load(const std::string& assetRoot, const std::string& userFile) {
    Settings s;
    const std::string shipped = (assetRoot.empty() ? std::string(".") : assetRoot) + "/settings.json";
    bool exists = false;
    std::string text = ReadFile(shipped, exists);
    if (exists)
        s = Parse(text, s, shipped);
    else
        Debug::LogWarning("Settings: {} not found; using the built-in defaults", shipped);

    const std::string user = userFile.empty() ? UserFilePath() : userFile;
    if (!user.empty()) {
        text = ReadFile(user, exists);
        // The shipped result is the base here: if the shipped file sets a timeout of 10 and the
        // user's names only a youtube address, the timeout stays 10.
        if (exists) s = Parse(text, s, user);  // a missing user file is the usual case
    }
    // Published once, after both layers, so Get does not return a half-merged state during
    // loading.
    Set(s);
    return Get();
}

}  // namespace ew
