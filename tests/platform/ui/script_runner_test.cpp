// Scripted play: a script drives buttons, sliders and keys through the input path and checks
// what the game stored.
#include "platform/ui/script_runner.h"

#include <gtest/gtest.h>

#include "platform/core/reflect.h"
#include "platform/core/world.h"
#include "platform/data/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "ui_fixture.h"

namespace ew {
namespace {

// Turns what a script does into stored keys: a button or "send" calls one of the two setters, and
// the h key is picked up in Update. The tests can then read the result back through PlayerPrefs or
// "expect-pref".
class PrefsWriter : public Behaviour {
public:
    void SelectCar(int id) { PlayerPrefs::SetInt("CarID", id); }
    void Graphic(std::string v) { PlayerPrefs::SetString("Graphic", v); }
    void Update() override {
        if (Input::GetKeyDown("h")) PlayerPrefs::SetFloat("Pressed", 0.5f);
    }
    // Buttons and "send" give the method as a string, so a setter has to be listed here under the
    // name the scripts use.
    static void Reflect(TypeBuilder<PrefsWriter>& t) {
        t.Method("SelectCar", &PrefsWriter::SelectCar).Method("Graphic", &PrefsWriter::Graphic);
    }
};

class Script : public test::UiFixture {
public:
    // The comma expression runs the registration as part of member initialisation. Members are
    // built in the order they are declared, so this must stay above writer, which adds a component
    // of that type.
    bool registered = (TypeRegistry::Register<PrefsWriter>("UiTestPrefsWriter"), true);
    Canvas* canvas = MakeCanvas();
    PrefsWriter* writer = Make("Manager")->AddComponent<PrefsWriter>();
    // The keys live in memory, so no test reads or changes preferences stored on the machine; the
    // destructor closes them again.
    Script() { PlayerPrefs::OpenInMemory(); }
    ~Script() override { PlayerPrefs::Close(); }

    // Builds a clickable image whose only action is one persistent call on writer. The kind must
    // match the type held in arg: the int 2 goes with ArgKind::Int, a std::string with
    // ArgKind::String.
    Button* MakeButton(std::string_view name, Vector2 pos, const char* method, ArgValue arg, ArgKind kind) {
        Image* img = MakeElement<Image>(name, canvas, pos, {200, 100});
        auto* b = img->gameObject()->AddComponent<Button>();
        PersistentCall c;
        c.target.Set(writer);
        c.method = method;
        c.argKind = kind;
        c.arg = std::move(arg);
        b->onClick.calls.push_back(c);
        return b;
    }
    // Runs until the script quits (or a frame limit), returning the exit code.
    int RunScript(const std::string& text, int maxFrames = 600) {
        EXPECT_TRUE(ScriptRunner::StartText(text, "test.script"));
        // If quitRequested is still true from an earlier script, this loop ends before running a
        // frame and the old exit code comes back. Tests that run several scripts therefore clear
        // the flag in between.
        for (int i = 0; i < maxFrames && !world->quitRequested; ++i) Frame();
        EXPECT_TRUE(world->quitRequested) << "the script never ended";
        return world->exitCode;
    }
};

TEST_F(Script, ClickAButtonAndCheckTheStoredKey) {
    MakeButton("Car 2", {100, 100}, "SelectCar", 2, ArgKind::Int);
    MakeButton("Low", {400, 100}, "Graphic", std::string("Low"), ArgKind::String);
    // The object name is the rest of the line, spaces included, as in "click Car 2". The three
    // stored values are an int, a string and a float, so "expect-pref" is tried on each type.
    int code = RunScript(
        "# pick a car and a quality\n"
        "click Car 2\n"
        "click Low\n"
        "key h\n"
        "frames 2\n"
        "expect-pref CarID 2\n"
        "expect-pref Graphic Low\n"
        "expect-pref Pressed 0.5\n"
        "quit\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("CarID"), 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Code 3 means that an expectation did not hold, code 2 that a command could not be carried out.
// Lines count from 1, so a failure in the second command is reported as "test.script:2".
TEST_F(Script, FailuresEndTheRunWithTheirCodeAndLine) {
    // The first case needs this button: its click succeeds and stores 2, so the run fails on the
    // comparison with 5 and not on a missing object.
    MakeButton("Car 2", {100, 100}, "SelectCar", 2, ArgKind::Int);
    struct Case {
        const char* script;
        int code;
        const char* message;
    } cases[] = {
        {"click Car 2\nexpect-pref CarID 5\n", 3, "test.script:2: expected \"CarID\" = 5, found 2"},
        {"expect-pref Missing 1\n", 3, "the key is absent"},
        {"log hello\nclick Car 9\n", 2, "test.script:2: no active object named 'Car 9'"},
        {"up Car 2\n", 2, "'Car 2' is not held"},
        {"expect-scene Nowhere\n", 3, "expected the scene \"Nowhere\" to be loaded"},
        {"teleport Manager Elsewhere\n", 2, "no active object named or tagged 'Elsewhere'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Keys, quit flag, exit code and log all outlive a run. Clearing them ties the code and
        // message checked below to this case alone.
        PlayerPrefs::DeleteAll();
        world->quitRequested = false;
        world->exitCode = 0;
        log.Clear();
        EXPECT_EQ(RunScript(c.script), c.code);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message))
            << (log.Lines().empty() ? "" : log.Lines().back().text);
    }
}

TEST_F(Script, BadLinesAreRejectedBeforeAnythingRuns) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"wait 1\njump high\n", "line 2: unknown command 'jump'"},
        {"frames many\n", "line 1: expected one number"},
        {"drag Wheel 10 20\n", "line 1: expected NAME DX DY SECONDS"},
        {"key hyperdrive\n", "line 1: unknown key 'hyperdrive'"},
        {"\n\nexpect-pref CarID\n", "line 3: expected KEY VALUE"},
        {"teleport Bus\n", "line 1: expected WHAT WHERE"},
        {"place Bus 1 2 3\n", "line 1: expected WHAT X Y Z YAW"},
        {"place Bus 1 2 north 90\n", "line 1: expected WHAT X Y Z YAW"},
        {"send Bus\n", "line 1: expected WHAT METHOD [NUMBER]"},
        {"send Bus Go fast\n", "line 1: expected WHAT METHOD [NUMBER]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        world->quitRequested = false;
        EXPECT_FALSE(ScriptRunner::StartText(c.script, "bad.script"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message));
        // The exit code is set by StartText itself, with no frame needed to deliver it.
        EXPECT_EQ(world->exitCode, ScriptRunner::kExitScriptError);
    }
    EXPECT_FALSE(ScriptRunner::Start("/nonexistent/eightway.script"));
}

TEST_F(Script, TeleportMovesAnObjectFoundByNameOrTagToAnothersPose) {
    GameObject* bus = Make("Bus");
    bus->SetTag("Player");
    GameObject* sensor = Make("Sensor East");
    sensor->transform()->SetPositionAndRotation({3990, 1, 4}, Quat::Euler(0, 90, 0));
    // "Player" matches the tag of the object named "Bus", and the two words left over form the
    // destination's name.
    EXPECT_EQ(RunScript("teleport Player Sensor East\nquit\n"), 0);
    EXPECT_NEAR(bus->transform()->Position().x, 3990, 1e-3f);
    EXPECT_NEAR(Quat::Angle(bus->transform()->Rotation(), sensor->transform()->Rotation()), 0, 0.01f);
}

TEST_F(Script, PlacePutsANamedObjectAtAWorldPoseAndFailsOnAnUnknownOne) {
    GameObject* bus = Make("City Bus");
    // The last four words are x, y, z and the yaw in degrees; what stands before them is the name,
    // so "City Bus" may contain a space.
    EXPECT_EQ(RunScript("place City Bus 2001.5 32 -14 180\nquit\n"), 0);
    EXPECT_NEAR(glm::distance(bus->transform()->Position(), glm::vec3(2001.5f, 32, -14)), 0, 1e-3f);
    EXPECT_NEAR(Quat::Angle(bus->transform()->Rotation(), Quat::Euler(0, 180, 0)), 0, 0.01f);
    // The first script's "quit" left this set, and RunScript would return without running the
    // second.
    world->quitRequested = false;
    EXPECT_EQ(RunScript("place Coach 0 0 0 0\nquit\n"), ScriptRunner::kExitScriptError);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no active object named or tagged 'Coach'"));
}

TEST_F(Script, SendCallsAnObjectsMethodWithItsNumberAndFailsOnAnUnknownObject) {
    Make("Garage")->AddComponent<PrefsWriter>();
    // The closing 4 is handed to SelectCar as its int argument.
    EXPECT_EQ(RunScript("send Garage SelectCar 4\nquit\n"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("CarID"), 4);
    world->quitRequested = false;
    EXPECT_EQ(RunScript("send Showroom SelectCar 2\nquit\n"), ScriptRunner::kExitScriptError);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no active object named or tagged 'Showroom'"));
    // The failed "send" must store nothing. The component on "Manager" also has SelectCar, so a 2
    // here would mean the call had reached the wrong object.
    EXPECT_EQ(PlayerPrefs::GetInt("CarID"), 4);
}

TEST_F(Script, HoldsTwoControlsAndDragsASlider) {
    std::vector<std::string> events;
    // The two controls lie apart, from x 1600 to 1800 and from 300 to 500, so each press lands on
    // one of them only.
    for (auto [name, x] : {std::pair{"Gas", 1600.0f}, std::pair{"Kanan", 300.0f}}) {
        auto* t = MakeElement<Image>(name, canvas, {x, 100}, {200, 200})
                      ->gameObject()
                      ->AddComponent<EventTrigger>();
        // The listeners fire long after this loop pass, so they capture their own copy of the
        // name; events is captured by reference and outlives the run.
        std::string n = name;
        t->AddListener(EventTriggerType::PointerDown,
                       [&events, n](PointerEventData&) { events.push_back(n + " down"); });
        t->AddListener(EventTriggerType::PointerUp,
                       [&events, n](PointerEventData&) { events.push_back(n + " up"); });
    }
    auto* slider =
        MakeElement<Image>("Height", canvas, {100, 600}, {1000, 40})->gameObject()->AddComponent<Slider>();
    // With a range of 10 over a width of 1000, a drag of 250 is worth 2.5, which takes the value
    // from 5 to 7.5.
    slider->minValue = 0;
    slider->maxValue = 10;
    int code = RunScript(
        "down Gas\n"
        "down Kanan\n"
        "frames 3\n"
        "up Kanan\n"
        "frames 1\n"
        "up Gas\n"
        "drag Height 250 0 0.25\n"
        "tilt -0.5\n"
        "frames 1\n");
    EXPECT_EQ(code, 0);  // headless: the end of the file quits
    // "Kanan up" comes while Gas is still down, so letting go of one control must not release the
    // other.
    EXPECT_EQ(events, (std::vector<std::string>{"Gas down", "Kanan down", "Kanan up", "Gas up"}));
    EXPECT_NEAR(slider->value, 7.5f, 0.05f);  // from the centre (5) by a quarter of its length
    EXPECT_FLOAT_EQ(Input::acceleration().x, -0.5f);
}

TEST_F(Script, WaitCountsRealSeconds) {
    // Started directly and not through RunScript, because the test has to choose the frame time
    // and look at the flag part-way.
    ASSERT_TRUE(ScriptRunner::StartText("wait 0.5\nquit\n"));
    Frames(25, 0.02);  // 0.5 s
    EXPECT_FALSE(world->quitRequested);
    // Two more frames bring the total to 0.54 s, enough for the wait to end and "quit" to run.
    Frames(2, 0.02);
    EXPECT_TRUE(world->quitRequested);
}

TEST_F(Script, ScreenshotGoesThroughTheHook) {
    std::vector<std::string> shots;
    ScriptRunner::SetScreenshotHook([&](const std::string& p) { shots.push_back(p); });
    EXPECT_EQ(RunScript("screenshot out/a.png\nquit\n"), 0);
    // The hook is static and holds a reference to the local shots, so it has to be removed before
    // the test returns.
    ScriptRunner::SetScreenshotHook(nullptr);
    EXPECT_EQ(shots, std::vector<std::string>{"out/a.png"});
}

}  // namespace
}  // namespace ew
