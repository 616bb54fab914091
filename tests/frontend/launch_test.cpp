// Launch: the consent answer and query, the stored acceptance, the app-open advertisement's
// validity, the splash's single life and fade, the logo's scale.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "frontend/app_open_ad_manager.h"
#include "frontend/app_open_show.h"
#include "frontend/gdpr.h"
#include "frontend/menu_manager.h"
#include "frontend/splash_screen.h"
#include "platform/app/application.h"
#include "platform/data/player_prefs.h"
#include "platform/services/ads/ad_network.h"
#include "platform/services/settings/settings.h"
#include "platform/ui/image.h"
#include "support/game_world.h"
#include "support/local_server.h"
#include "support/test_world.h"

namespace ew {
namespace {

using namespace std::chrono_literals;

// The consent answer, the settings, the advertisement manager and the splash instance are shared
// by the whole process. The fixture resets them so that one test's launch does not decide the next
// one's.
class Launch : public test::TestWorld {
public:
    std::filesystem::path assets =
        std::filesystem::temp_directory_path() / ("ew_launch_" + std::to_string(::getpid()));
    Scene* scene = nullptr;

    void SetUp() override {
        std::filesystem::create_directories(assets);
        test::InstallHeadlessGame(*world, assets.string());
        GDPR::ForgetAnswer();
        AppOpenAdManager::ResetInstance();
        AppOpenShow::instance = nullptr;
        // Made active but not yet activated, so a test can add components and fill their fields
        // before they start. Tests that need a running scene call ActivateScene() themselves.
        scene = world->CreateScene("Menu", false);
        world->SetActiveScene(scene);
    }
    void TearDown() override {
        Settings::Set(Settings{});
        GDPR::ForgetAnswer();
        AppOpenAdManager::ResetInstance();
        std::filesystem::remove_all(assets);
    }
    // The consent query goes to `url` with a short time-out.
    void QueryAt(const std::string& url, float timeout = 0.4f) {
        // Works on a copy and sets it back whole, so the other settings keep their values.
        // TearDown() restores the defaults.
        Settings s = Settings::Get();
        s.urls.consentQuery = url;
        s.httpTimeout = timeout;
        Settings::Set(s);
    }
    // `panelActive` is the state the scene would give the panel. A test picks the opposite of what
    // it expects, so that the change shows.
    GDPR* Consent(bool panelActive) {
        auto* o = new GameObject("GDPR", scene);
        auto* g = o->AddComponent<GDPR>();
        g->PanelPrivacy = new GameObject("PanelPrivacy", scene);
        g->PanelPrivacy->SetActive(panelActive);
        return g;
    }
    AdNetwork& Net() { return *AdNetwork::Current(); }
};

// The colon must follow the closing quote directly, then white space is skipped, then a lower-case
// false must come. Whatever does not match counts as inside the area, so a damaged or empty answer
// leads to asking for consent.
TEST(ConsentAnswer, OnlyAFieldThatSaysFalseIsOutsideTheArea) {
    struct Case {
        const char* answer;
        bool eea;
    };
    const Case cases[] = {
        {R"({"is_request_in_eea_or_unknown": false})", false},  // a space, then false
        {R"({"is_request_in_eea_or_unknown":false,"x":1})", false},
        {"{\"is_request_in_eea_or_unknown\":\n\t false}", false},  // any white space
        {R"({"is_request_in_eea_or_unknown":true})", true},        // straight after the colon
        {R"({"vendors": []})", true},                              // no field
        {R"({"is_request_in_eea_or_unknown":)", true},             // ends after the colon
        {R"({"is_request_in_eea_or_unknown":   )", true},          // only white space after it
        {R"({"is_request_in_eea_or_unknown": "false"})", true},    // a text, not false
        {R"({"is_request_in_eea_or_unknown" : false})", true},     // not the 30 characters
        {R"({"is_request_in_eea_or_unknown": FALSE})", true},
        {"", true},
    };
    for (const Case& c : cases) EXPECT_EQ(GDPR::AnswerIsEEA(c.answer), c.eea) << c.answer;
}

TEST_F(Launch, TheConsentQueryAgainstALocalServer) {
    test::LocalServer server;
    server.routes["/out"] = {200, R"({"is_request_in_eea_or_unknown": false})"};
    server.routes["/in"] = {200, R"({"is_request_in_eea_or_unknown":true})"};
    server.routes["/none"] = {200, R"({"vendors": []})"};
    server.routes["/cut"] = {200, R"({"is_request_in_eea_or_unknown":)"};
    server.routes["/broken"] = {500, R"({"is_request_in_eea_or_unknown": false})"};
    server.Start();
    // The server lives just long enough to supply a port number. Once its block ends the port is
    // closed, and a connection there is refused instead of timing out.
    int refusedPort;
    {
        test::LocalServer gone;  // bound and closed: nothing listens there now
        refusedPort = gone.port;
    }
    struct Case {
        std::string url;
        bool eea;
        bool logged;  // the failure is written to the log
    };
    // Only a failed request or an error status is logged. An answer that arrives with status 200
    // but lacks a usable field also means inside the area, yet gives no warning. "/broken" says
    // false in its text and still yields true, because the status is tested first.
    const Case cases[] = {
        {server.Url("/out"), false, false},
        {server.Url("/in"), true, false},
        {server.Url("/none"), true, false},
        {server.Url("/cut"), true, false},    // the answer ends after the colon
        {server.Url("/broken"), true, true},  // an error status, whatever its text says
        {"http://127.0.0.1:" + std::to_string(refusedPort) + "/getconfig/pubvendors", true, true},
        {server.Url("/silent"), true, true},  // read and never answered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Without this the first case's false would be cached and returned for all the others. The
        // log is cleared for the same reason: an earlier warning would count for this case.
        GDPR::ForgetAnswer();
        log.Clear();
        QueryAt(c.url);
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(GDPR::IsEEA(), c.eea);
        // The query waits for at most 0.4 s here, and 2 s leaves room for a slow machine while
        // still catching an unbounded wait.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s)
            << "the time-out of the settings bounds the wait";
        EXPECT_EQ(log.Contains(LogLevel::Warning, "Consent query"), c.logged);
    }
}

TEST_F(Launch, TheAnswerIsAskedOncePerRun) {
    {
        // The block ends the server's life while the settings still point at it. A second query
        // would fail and return true, so a quick false afterwards can only be the remembered
        // answer.
        test::LocalServer server;
        server.routes["/q"] = {200, R"({"is_request_in_eea_or_unknown": false})"};
        server.Start();
        QueryAt(server.Url("/q"));
        EXPECT_FALSE(GDPR::IsEEA());
    }  // the server has gone
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(GDPR::IsEEA()) << "the cached answer";
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 50ms);
}

TEST_F(Launch, AcceptanceIsStoredAndHidesThePanelOnTheNextStart) {
    QueryAt("http://127.0.0.1:1/getconfig/pubvendors");  // refused: inside the area
    // The panel starts hidden, so seeing it active proves that PrivacyPolicy() opened it.
    GDPR* g = Consent(false);
    g->PrivacyPolicy();
    EXPECT_TRUE(g->PanelPrivacy->activeSelf()) << "not accepted yet: the panel shows";
    EXPECT_TRUE(log.Contains("from EEA: True"));
    EXPECT_FALSE(log.Contains("Privacy Policy  Accepted"));
    g->AcceptPrivacyPolicy();
    EXPECT_EQ(PlayerPrefs::GetInt("Policy"), 1);
    EXPECT_FALSE(g->PanelPrivacy->activeSelf());

    // The next start: a new run, the scene's panel showing again.
    GDPR::ForgetAnswer();
    log.Clear();
    // The panel starts active this time, so its hiding must come from the stored acceptance.
    GDPR* again = Consent(true);
    again->PrivacyPolicy();
    EXPECT_FALSE(again->PanelPrivacy->activeSelf());
    EXPECT_EQ(log.Count("Privacy Policy  Accepted"), 1);
}

// Both starting states are tried because a single one could not tell "left alone" from "hidden" or
// "shown".
TEST_F(Launch, OutsideTheAreaThePanelStaysAsTheSceneSetIt) {
    test::LocalServer server;
    server.routes["/q"] = {200, R"({"is_request_in_eea_or_unknown": false})"};
    server.Start();
    QueryAt(server.Url("/q"));
    for (bool shown : {false, true}) {
        GDPR* g = Consent(shown);
        g->PrivacyPolicy();
        EXPECT_EQ(g->PanelPrivacy->activeSelf(), shown);
    }
    // The log line is written on each PrivacyPolicy() call, also when the second call takes the
    // answer from memory.
    EXPECT_EQ(log.Count("from EEA: False"), 2);
}

TEST_F(Launch, TheMenuOpensWithinTheTimeOutWhenTheServerIsSilent) {
    test::LocalServer server;
    server.Start();
    QueryAt(server.Url("/silent"), 0.5f);
    GDPR* g = Consent(false);
    auto* menu = (new GameObject("MenuManager", scene))->AddComponent<MenuManager>();
    // The menu reaches the consent through this field, so it must be set before the scene is
    // activated and the start runs.
    menu->gDPR = g;
    const auto t0 = std::chrono::steady_clock::now();
    world->ActivateScene(scene);
    Frame();  // the menu's start, with the query, before its first frame
    const auto waited = std::chrono::steady_clock::now() - t0;
    // The lower bound shows that the query really was made and waited for its 0.5 s time-out, with
    // some tolerance. Frame() blocks during that wait.
    EXPECT_GE(waited, 400ms);
    EXPECT_LT(waited, 2s);
    EXPECT_TRUE(g->PanelPrivacy->activeSelf()) << "no answer counts as inside the area";
}

TEST_F(Launch, ThePolicyButtonOpensThePageOfTheSettings) {
    const auto dir = assets / "opener";
    std::filesystem::create_directories(dir);
    // A small script acts as the program that opens pages and writes the address it receives to a
    // file, so no browser is needed.
    const auto script = dir / "open.sh", out = dir / "url.txt";
    // The quotes around the argument keep ? and & from being read by the shell, and printf '%s'
    // writes the text as it is, without a line break.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << out.string() << "'\n";
    // The script needs the execute permission before it can be started as a program.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    Settings s = Settings::Get();
    s.urls.privacyPolicy = "https://studio.example/privacy?lang=en";
    Settings::Set(s);
    Application::urlOpener = script.string();
    Consent(true)->TombolPrivacyPolicy();
    // The opener runs on its own, so the test polls for the file, for up to 200 x 10 ms = 2 s.
    for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(10ms);
    // The shell creates the output file before printf fills it, so the file can exist while still
    // empty.
    std::this_thread::sleep_for(20ms);
    // The opener is shared by the process, so it is put back before the check.
    Application::urlOpener = "xdg-open";
    std::string opened;
    std::getline(std::ifstream(out), opened);
    EXPECT_EQ(opened, "https://studio.example/privacy?lang=en");
}

TEST_F(Launch, AnAppOpenAdvertisementIsValidForFourHours) {
    auto now = std::chrono::system_clock::time_point{} + 1000h;
    // The network reads `now` through a reference, so assigning it ages the advertisement without
    // waiting.
    Net().SetClock([&] { return now; });
    AppOpenAdManager& m = AppOpenAdManager::Instance();
    EXPECT_FALSE(m.IsAdAvailable());
    m.LoadAd();
    // LoadAd() only asks. This ends the load without its delay, and the next call hands the result
    // to the manager, which then sets its ad and loadTime.
    Net().FinishPendingLoads();
    Net().DeliverPending();
    ASSERT_TRUE(m.ad);
    EXPECT_TRUE(log.Contains("App open ad loaded"));
    EXPECT_EQ(m.loadTime, now);
    struct Case {
        std::chrono::seconds age;
        bool available;
    };
    // The limit itself is excluded: 3 h 59 min 59 s is still valid, exactly 4 h is not.
    for (Case c : {Case{0s, true}, Case{3h + 59min + 59s, true}, Case{4h, false}, Case{30h, false}}) {
        now = m.loadTime + c.age;
        EXPECT_EQ(m.IsAdAvailable(), c.available) << c.age.count() << " s after loading";
    }
    now = m.loadTime + 4h;
    m.ShowAdIfAvailable();
    Frame();
    EXPECT_EQ(Net().CurrentShow(), nullptr) << "an advertisement 4 hours old is not shown";

    // Moving the clock back makes the same advertisement valid again, which also shows that the
    // refused attempt did not throw it away.
    now = m.loadTime + 1h;
    m.ShowAdIfAvailable();
    Frame();
    ASSERT_NE(Net().CurrentShow(), nullptr);
    EXPECT_TRUE(m.isShowingAd);
    EXPECT_TRUE(log.Contains("Displayed app open ad"));
    m.ShowAdIfAvailable();  // while one shows: nothing
    // Closing clears the showing flag, drops the used advertisement and asks for the next one.
    // That load stays pending here because just one frame follows.
    Net().Complete();
    Frame();
    EXPECT_TRUE(log.Contains("Closed app open ad"));
    EXPECT_FALSE(m.isShowingAd);
    EXPECT_FALSE(m.ad) << "the shown advertisement is dropped";
    EXPECT_EQ(Net().PendingLoadCount(), 1u) << "and a new one is loading";
}

TEST_F(Launch, AFailedLoadIsLoggedAndLeavesNothingToShow) {
    // Set before the request, so the load it starts ends in failure instead of an advertisement.
    Net().simulation.offline = true;
    AppOpenAdManager& m = AppOpenAdManager::Instance();
    m.LoadAd();
    Net().FinishPendingLoads();
    Net().DeliverPending();
    EXPECT_FALSE(m.IsAdAvailable());
    // Only the start of the message is compared, leaving the network's reason open.
    EXPECT_TRUE(log.Contains("Failed to load the ad. (reason: "));
}

class Splash : public Launch {
public:
    Image* image = nullptr;
    // The picture is a child of the splash, so both stay together when the splash moves to the
    // scene that survives loading. `image` points to the picture of the latest splash made; a test
    // with two must not take it for the first.
    AppOpenShow* MakeSplash(Scene* s) {
        auto* o = new GameObject("Splash", s);
        auto* show = o->AddComponent<AppOpenShow>();
        auto* pic = new GameObject("SplashScreen", s);
        pic->transform()->SetParent(o->transform(), false);
        image = pic->AddComponent<Image>();
        show->SplashScreen = image;
        return show;
    }
};

TEST_F(Splash, TheAdvertisementComesAfterFiveSecondsAndTheSplashFadesOnce) {
    AppOpenShow* show = MakeSplash(scene);
    world->ActivateScene(scene);
    // No frame has run yet, so the activation itself must have made the request.
    EXPECT_EQ(Net().PendingLoadCount(), 1u) << "the load is asked for at once";
    Seconds(4.9);
    EXPECT_EQ(Net().CurrentShow(), nullptr);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    // 4.9 s + 0.2 s = 5.1 s, just past the five-second wait; the check before it falls just short.
    Seconds(0.2);
    ASSERT_NE(Net().CurrentShow(), nullptr) << "loaded within 5 s: shown once";
    EXPECT_EQ(Net().CurrentShow()->kind, AdKind::AppOpen);
    Net().Complete();
    Seconds(1.0);
    // The last fade step may carry the alpha below zero, so the test does not ask for exactly 0.
    EXPECT_LE(image->color.a, 0.0f);
    EXPECT_FALSE(show->firstOpen);
    EXPECT_FALSE(image->gameObject()->activeSelf()) << "a faded splash takes no taps";
}

TEST_F(Splash, AnAdvertisementLoadedLateIsNotShown) {
    // The load ends one second after the splash has stopped waiting. The 8 s below cover the wait,
    // the late load at 6 s and the fade.
    Net().simulation.loadDelay = 6.0f;
    MakeSplash(scene);
    world->ActivateScene(scene);
    Seconds(8.0);
    EXPECT_EQ(Net().CurrentShow(), nullptr);
    // The late advertisement is kept, so it is still there for a later request to show it.
    EXPECT_TRUE(AppOpenAdManager::Instance().IsAdAvailable()) << "it loaded, for nobody";
    EXPECT_LE(image->color.a, 0.0f);
}

TEST_F(Splash, ASecondSplashRemovesItselfAndTheFirstOutlivesItsScene) {
    AppOpenShow* first = MakeSplash(scene);
    world->ActivateScene(scene);
    Frame();
    Scene* next = world->CreateScene("Menu again", false);
    AppOpenShow* second = MakeSplash(next);
    world->ActivateScene(next);
    // Checked before the frames below, since the second splash removes itself and its pointer must
    // not be used after that.
    EXPECT_FALSE(second->gameObject()->activeSelf()) << "hidden at once, not drawn for a frame";
    Frames(2);
    int splashes = 0;
    // The first splash was moved out of its own scene, so the surviving ones are counted among the
    // root objects of the scene that is never unloaded.
    for (GameObject* g : world->dontDestroyScene()->GetRootGameObjects())
        if (g->GetComponent<AppOpenShow>()) ++splashes;
    EXPECT_EQ(splashes, 1);
    EXPECT_EQ(AppOpenShow::instance.get(), first->gameObject());
}

TEST_F(Launch, TheLogoScalesStraightToItsTargetAndStops) {
    auto* logo = new GameObject("Logo", scene);
    logo->transform()->SetLocalScale({0.5f, 0.5f, 1});
    auto* s = logo->AddComponent<SplashScreen>();
    s->targetScale = {1.1f, 1.1f, 1};
    s->transitionSpeed = 1;
    world->ActivateScene(scene);
    // Three frames of 0.1 s at speed 1 move the scale by about 0.3 along the straight line to the
    // target. The whole way is about 0.85, so the logo is still moving; the tolerance of 0.11
    // allows one frame more or less.
    Seconds(0.3, 0.1);
    const Vector3 mid = logo->transform()->LocalScale();
    EXPECT_NEAR(glm::length(mid - Vector3{0.5f, 0.5f, 1}), 0.3f, 0.11f) << "at most speed x time a frame";
    EXPECT_NEAR(mid.x, mid.y, 1e-5f) << "a straight line";
    Seconds(2.0);
    // Compared exactly: the last step must land on the target and not swing around it. The
    // remaining way of about 0.55 fits well within the 2 s.
    EXPECT_EQ(logo->transform()->LocalScale(), (Vector3{1.1f, 1.1f, 1}));
}

}  // namespace
}  // namespace ew
