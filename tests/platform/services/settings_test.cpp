// Settings: shipped file, user override key by key, malformed files and wrong types.
#include "platform/services/settings/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/services/settings/config.h"

namespace ew {
namespace {

namespace fs = std::filesystem;

// Tests here either write JSON files into a directory named after the process id and run
// Settings::Load on them, or hand text straight to Settings::Parse. Load's outcome is read through
// its returned reference, Settings::Get and Config, which all reflect one process-wide value. The
// log capture is part of the result, because the tests count warnings and errors to pin how loudly
// bad input is reported. Tests that only parse or build a local Settings leave the shared value
// alone.
class SettingsFiles : public ::testing::Test {
public:
    fs::path dir = fs::temp_directory_path() / ("ew_settings_" + std::to_string(::getpid()));
    LogCapture log{true};
    void SetUp() override { fs::create_directories(dir / "user"); }
    // Loaded values outlive the test that loaded them, so the defaults are put back here;
    // otherwise a later test would start from this one's units and time-outs.
    void TearDown() override {
        Settings::Set(Settings{});
        fs::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // Load reads it. It does not create folders, which is why SetUp makes user/ first.
    void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
};

TEST_F(SettingsFiles, DefaultsMatchTheGame) {
    Settings s;
    EXPECT_EQ(s.productName, "Eightway");
    EXPECT_EQ(s.adSimulation.loadDelay, 1.0f);
    EXPECT_FALSE(s.adSimulation.offline);
    EXPECT_EQ(s.httpTimeout, 5.0f);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the address begins with https.
    EXPECT_EQ(s.urls.consentQuery.rfind("https://", 0), 0u);
}

TEST_F(SettingsFiles, UserFileOverridesOnlyTheKeysItNames) {
    Write(dir / "settings.json", R"({"productName": "Eightway", "packageIdentifier": "com.example.shipped",
        "ads": {"units": {"interstitial": "ship-i", "rewarded": "ship-r"}, "simulation": {"loadDelay": 2.5}},
        "http": {"timeout": 7}})");
    // The user file names one key in each nested object. Replacing "units" or "simulation" whole
    // would lose the siblings ship-i and 2.5, so the merge has to go down to single keys.
    Write(dir / "user/settings.json",
          R"({"ads": {"units": {"rewarded": "mine-r"}, "simulation": {"offline": true}}})");
    const Settings& s = Settings::Load(dir.string(), (dir / "user/settings.json").string());
    EXPECT_EQ(s.packageIdentifier, "com.example.shipped");
    EXPECT_EQ(Config::Interstitial(), "ship-i");
    EXPECT_EQ(Config::Rewarded(), "mine-r");
    // Neither file names appOpen, so the built-in default shows through both layers.
    EXPECT_EQ(Config::AppOpen(), Settings{}.adUnits.appOpen);
    EXPECT_EQ(s.adSimulation.loadDelay, 2.5f);
    EXPECT_TRUE(s.adSimulation.offline);
    EXPECT_EQ(s.httpTimeout, 7.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

TEST_F(SettingsFiles, MalformedFilesKeepTheValuesBeneathWithOneLine) {
    struct Case {
        const char* shipped;
        const char* user;
        std::string expectInterstitial;
    };
    // The first text does not parse, the second is valid JSON but not an object; both fall back to
    // the defaults. In the third only the user file is cut short, so the shipped ship-i stays.
    std::vector<Case> cases = {
        {"{not json", nullptr, Settings{}.adUnits.interstitial},
        {"[1, 2]", nullptr, Settings{}.adUnits.interstitial},
        {R"({"ads": {"units": {"interstitial": "ship-i"}}})", "{\"ads\": ", "ship-i"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shipped);
        log.Clear();
        Write(dir / "settings.json", c.shipped);
        // Clears a user file left by an earlier case. Removing one that does not exist is no
        // error.
        fs::remove(dir / "user/settings.json");
        if (c.user) Write(dir / "user/settings.json", c.user);
        Settings::Load(dir.string(), (dir / "user/settings.json").string());
        EXPECT_EQ(Config::Interstitial(), c.expectInterstitial);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        // The total also rules out a warning beside the error, so an absent user file must stay
        // silent.
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

TEST_F(SettingsFiles, WrongTypesAndRangesKeepTheDefaultPerKey) {
    bool ok = false;
    Settings s =
        Settings::Parse(R"({"ads": {"simulation": {"fillRate": 1.5, "loadDelay": "soon", "offline": 1},
        "units": {"appOpen": ""}}, "http": {"timeout": 0}, "productName": 3, "urls": {"youtube": "https://yt.example"}})",
                        Settings{}, "test", &ok);
    // Bad values do not fail the parse; ok reports on the text as a whole.
    EXPECT_TRUE(ok);
    Settings d;
    EXPECT_EQ(s.adSimulation.fillRate, d.adSimulation.fillRate);
    EXPECT_EQ(s.adSimulation.loadDelay, d.adSimulation.loadDelay);
    EXPECT_EQ(s.adSimulation.offline, d.adSimulation.offline);
    EXPECT_EQ(s.adUnits.appOpen, d.adUnits.appOpen);
    EXPECT_EQ(s.httpTimeout, d.httpTimeout);
    EXPECT_EQ(s.productName, d.productName);
    EXPECT_EQ(s.urls.youtube, "https://yt.example");
    // One warning per rejected key: fillRate, loadDelay, offline, appOpen, timeout and
    // productName. The valid youtube address is still taken.
    EXPECT_EQ(log.Count(LogLevel::Warning), 6);
    EXPECT_TRUE(log.Contains("/ads/simulation/fillRate"));
}

TEST_F(SettingsFiles, MissingShippedFileGivesDefaultsAndAWarning) {
    Settings::Load((dir / "nowhere").string(), (dir / "user/none.json").string());
    EXPECT_EQ(Settings::Get().adUnits.rewarded, Settings{}.adUnits.rewarded);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(SettingsFiles, ToJsonRoundTrips) {
    Settings s;
    s.adUnits.rewardedInterstitial = "x-ri";
    s.adSimulation.fillRate = 0.25f;
    s.adSimulation.offline = true;
    s.urls.privacyPolicy = "https://p.example";
    Settings back = Settings::Parse(s.ToJson(), Settings{}, "round trip");
    EXPECT_EQ(back.ToJson(), s.ToJson());
    // Equal JSON alone would miss a key that ToJson leaves out on both sides, so changed fields
    // are compared directly too. 0.25 is exact in binary, so plain equality holds.
    EXPECT_EQ(back.adUnits.rewardedInterstitial, "x-ri");
    EXPECT_EQ(back.adSimulation.fillRate, 0.25f);
    EXPECT_TRUE(back.adSimulation.offline);
}

TEST_F(SettingsFiles, UserFileFollowsXdgConfigHome) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer from getenv; afterwards old is only tested
    // for null.
    std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(Settings::UserFilePath(), "/tmp/cfg/eightway/settings.json");
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // not absolute: ignored
    EXPECT_NE(Settings::UserFilePath().rfind("relative", 0), 0u);
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace ew
