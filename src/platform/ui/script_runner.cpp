/*
 * Plays a text script against the running game: it presses touches and keys, moves objects, and
 * checks saved preferences and loaded scenes. StartText parses the whole text first, then finds or
 * adds the runner service on the current world and loads the commands into it. From then on the
 * input stage calls Step each frame, which feeds commands to Run until one needs another frame.
 * started_ tells Run whether a command is on its first call or a later one. A failed command logs
 * its line, ends the script and quits the world with an exit code.
 */
#include "platform/ui/script_runner.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <sstream>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/read_file.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/data/player_prefs.h"
#include "platform/data/scene_manager.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/render/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace ew {
namespace {

// A function-local static, so the hook is built at first use and is shared by all runners,
// whichever world they belong to.
std::function<void(const std::string&)>& ScreenshotHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

// A blank line has no first character to keep, so it gives an empty string; "\r" is stripped for
// files with Windows line endings.
std::string Trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The whole word must be a number: "1.5x" fails, and isfinite turns away "inf" and "nan", which
// from_chars accepts. out may already be written when this returns false, so callers go by the
// result.
bool ParseFloat(const std::string& s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Joins words [from, to) with single spaces, so a run of spaces inside a name comes back as one.
std::string JoinFrom(const std::vector<std::string>& w, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) out += (i > from ? " " : "") + w[i];
    return out;
}

}  // namespace

void ScriptRunner::SetScreenshotHook(std::function<void(const std::string&)> hook) {
    ScreenshotHook() = std::move(hook);
}

// Stops at the first bad line and leaves its message in error; out then still holds the commands
// before it, so use out only after true. Lines count from 1 and include blanks and comments, which
// keeps the numbers in messages equal to those in the file.
bool ScriptRunner::Parse(const std::string& text, std::vector<Command>& out, std::string& error) {
    using K = Command::Kind;
    out.clear();
    std::istringstream in(text);
    std::string raw;
    for (int line = 1; std::getline(in, raw); ++line) {
        std::string l = Trim(raw);
        if (l.empty() || l[0] == '#') continue;
        size_t sp = l.find_first_of(" \t");
        std::string cmd = l.substr(0, sp), rest = sp == std::string::npos ? "" : Trim(l.substr(sp));
        std::vector<std::string> words = Split(rest);
        // Quit is only a starting value; each accepted branch below sets its own kind.
        Command c{K::Quit, line};
        // Returns false so that a branch can record the message and clear ok in one assignment.
        auto bad = [&](const std::string& why) {
            error = "line " + std::to_string(line) + ": " + why + " in '" + l + "'";
            return false;
        };
        // Takes the whole rest of the line as the argument, so object names, paths and scene names
        // may hold spaces.
        auto needText = [&](K k, const char* what) {
            if (rest.empty()) return bad(std::string("missing ") + what);
            c.kind = k;
            c.arg = rest;
            return true;
        };
        bool ok = true;
        if (cmd == "wait" || cmd == "frames" || cmd == "tilt") {
            float v = 0;
            // The word count is tested first, so words[0] is read only when it exists. A tilt may
            // be negative; times and frame counts may not.
            if (words.size() != 1 || !ParseFloat(words[0], v))
                ok = bad("expected one number");
            else if (cmd != "tilt" && v < 0)
                ok = bad("expected a number of at least 0");
            else if (cmd == "frames" && v != std::floor(v))
                ok = bad("expected a whole number of frames");
            c.kind = cmd == "wait" ? K::Wait : cmd == "frames" ? K::Frames : K::Tilt;
            c.a = v;
        } else if (cmd == "click") {
            ok = needText(K::Click, "object name");
        } else if (cmd == "down") {
            ok = needText(K::Down, "object name");
        } else if (cmd == "up") {
            ok = needText(K::Up, "object name");
        } else if (cmd == "drag") {
            // The name may hold spaces; the last three words are the numbers.
            if (words.size() < 4 || !ParseFloat(words[words.size() - 3], c.a) ||
                !ParseFloat(words[words.size() - 2], c.b) || !ParseFloat(words.back(), c.c) || c.c < 0)
                ok = bad("expected NAME DX DY SECONDS");
            c.kind = K::Drag;
            // "drag Big Knob 10 -20 0.5" gives the name "Big Knob", a = 10, b = -20 and c = 0.5.
            if (ok) c.arg = JoinFrom(words, 0, words.size() - 3);
        } else if (cmd == "key" || cmd == "keydown" || cmd == "keyup") {
            ok = needText(cmd == "key" ? K::Key : cmd == "keydown" ? K::KeyDown : K::KeyUp, "key name");
            // Checked while parsing, so a misspelt key stops the script before its first command
            // runs.
            if (ok && !KeyCodeFromName(rest)) ok = bad("unknown key '" + rest + "'");
        } else if (cmd == "screenshot") {
            ok = needText(K::Screenshot, "path");
        } else if (cmd == "log") {
            c.kind = K::Log;
            c.arg = rest;
        } else if (cmd == "expect-pref") {
            if (words.size() < 2) ok = bad("expected KEY VALUE");
            c.kind = K::ExpectPref;
            if (ok) {
                c.arg = words[0];
                // Cut from the raw rest, not from the split words, so spacing inside the value
                // survives the comparison.
                c.arg2 = Trim(rest.substr(rest.find(words[0]) + words[0].size()));
            }
        } else if (cmd == "expect-scene") {
            ok = needText(K::ExpectScene, "scene name");
        } else if (cmd == "teleport") {
            // teleport WHAT WHERE: an object (by name, else by tag) to another object's pose; the
            // second name may hold spaces.
            if (words.size() < 2) ok = bad("expected WHAT WHERE (object names or tags)");
            c.kind = K::Teleport;
            if (ok) {
                c.arg = words[0];
                c.arg2 = JoinFrom(words, 1, words.size());
            }
        } else if (cmd == "place") {
            // The name may hold spaces; the last four words are the numbers.
            if (words.size() < 5 || !ParseFloat(words[words.size() - 4], c.a) ||
                !ParseFloat(words[words.size() - 3], c.b) || !ParseFloat(words[words.size() - 2], c.c) ||
                !ParseFloat(words.back(), c.d))
                ok = bad("expected WHAT X Y Z YAW");
            c.kind = K::Place;
            if (ok) c.arg = JoinFrom(words, 0, words.size() - 4);
        } else if (cmd == "send") {
            if (words.size() < 2 || words.size() > 3 || (words.size() == 3 && !ParseFloat(words[2], c.a)))
                ok = bad("expected WHAT METHOD [NUMBER]");
            c.kind = K::Send;
            if (ok) {
                c.arg = words[0];
                c.arg2 = words[1];
                c.b = words.size() == 3 ? 1.0f : 0.0f;  // whether a number goes with it
            }
        } else if (cmd == "close-ad") {
            c.kind = K::CloseAd;
            if (words.size() > 1 || (words.size() == 1 && (!ParseFloat(words[0], c.a) || c.a < 0)))
                ok = bad("expected nothing or a number of seconds of at least 0");
        } else if (cmd == "quit") {
            if (!words.empty()) ok = bad("quit takes nothing");
            c.kind = K::Quit;
        } else {
            ok = bad("unknown command '" + cmd + "'");
        }
        if (!ok) return false;
        out.push_back(std::move(c));
    }
    return true;
}

// An unreadable file ends the world, if there is one, with the script error code, just as a parse
// error does in StartText.
bool ScriptRunner::Start(const std::string& path) {
    auto text = ReadFileText(path);
    if (!text) {
        Debug::LogError("Script: cannot read '{}'", path);
        if (World* w = World::Current()) w->Quit(kExitScriptError);
        return false;
    }
    return StartText(*text, path);
}

// Parsing comes before the world check, so a bad script is reported even when there is no world to
// run it in.
bool ScriptRunner::StartText(const std::string& text, const std::string& name) {
    World* w = World::Current();
    std::vector<Command> commands;
    std::string error;
    if (!Parse(text, commands, error)) {
        Debug::LogError("Script {}: {}", name, error);
        if (w) w->Quit(kExitScriptError);
        return false;
    }
    if (!w) {
        Debug::LogError("Script {}: no world to run in", name);
        return false;
    }
    // One runner per world: starting another script reuses it, and Load replaces the commands of
    // the earlier one.
    ScriptRunner* r = w->GetService<ScriptRunner>();
    if (!r) r = &w->AddService<ScriptRunner>(*w);
    r->Load(std::move(commands), name);
    Debug::Log("Script {}: {} commands", name, r->commands_.size());
    return true;
}

// The input system is installed first because the commands act through it. The step's order lies
// ten below the sampling order within the same stage, so that what a command presses is there when
// input is sampled.
ScriptRunner::ScriptRunner(World& world) : world_(&world) {
    InputSystem::Install(world);
    systemId_ = world.AddSystem(
        Stage::Input, [this] { Step(); }, kInputSampleOrder - 10);
}

// The world is touched only while it is still the current one; otherwise the pointer is compared
// but not followed.
ScriptRunner::~ScriptRunner() {
    if (World::Current() == world_) world_->RemoveSystem(systemId_);
}

void ScriptRunner::Load(std::vector<Command> commands, std::string name) {
    commands_ = std::move(commands);
    name_ = std::move(name);
    next_ = 0;
    finished_ = false;
    started_ = false;
}

// Sets finished_, which makes Step return as soon as Run does. Callers therefore return true after
// a failure and the next command still does not run.
void ScriptRunner::Fail(const Command& c, int code, const std::string& message) {
    Debug::LogError("Script {}:{}: {}", name_, c.line, message);
    finished_ = true;
    world_->Quit(code);
}

// With fingers 0 and 2 in use this gives 1. Ids released in this step still count as used, since a
// new press under the same id in the same frame would blur the release and the press into one
// touch.
int ScriptRunner::FreeFinger() const {
    // Lowest id no touch uses, like a touch screen numbers its fingers.
    InputSystem* in = InputSystem::Current();
    for (int id = 0;; ++id) {
        bool used =
            std::find(releasedThisFrame_.begin(), releasedThisFrame_.end(), id) != releasedThisFrame_.end();
        for (const Held& h : held_) used = used || h.finger == id;
        if (in)
            for (const auto& t : in->Touches()) used = used || t.touch.fingerId == id;
        if (!used) return id;
    }
}

// Finds the screen point to press for c.arg. False means Fail has already ended the script, so the
// caller only has to return.
bool ScriptRunner::Center(const Command& c, Vector2& out) {
    GameObject* go = GameObject::Find(c.arg);
    if (!go) {
        Fail(c, kExitScriptError, "no active object named '" + c.arg + "'");
        return false;
    }
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) {
        Fail(c, kExitScriptError, "'" + c.arg + "' is not a UI object");
        return false;
    }
    UiSystem* ui = UiSystem::Current();
    if (ui) ui->Layout();  // it may have been shown this frame
    out = rt->ScreenCenter();
    if (ui) {
        // Pressing happens where a player's finger would: warn when something covers it.
        GameObject* top = ui->Raycast(out);
        // A hit on a child or an ancestor is no cover: pressing a button usually hits its own
        // label. A real cover only logs a warning, and the press goes ahead.
        if (top && !top->transform()->IsChildOf(go->transform()) &&
            !go->transform()->IsChildOf(top->transform()))
            Debug::LogWarning("Script {}:{}: '{}' is covered by '{}' at its centre", name_, c.line, c.arg,
                              top->Name());
    }
    return true;
}

// Runs over several frames: wait for the close button, press it, release it on the next call. It
// also ends when no advertisement shows up before the deadline, which is not a failure.
bool ScriptRunner::CloseAd(const Command& c, double now) {
    // The house advertisement overlay's names (platform/services/ads/ad_overlay.h).
    constexpr double kLongestCountdown = 30;
    // These members outlive a command, so the first call clears what an earlier one left; a stale
    // finger_ would look like a press waiting for its release.
    if (!started_) {
        until_ = now + c.a;
        adSeenAt_ = -1;
        finger_ = -1;
    }
    if (finger_ >= 0) {  // pressed last frame: let go, as a tap
        Input::TouchUp(finger_, from_);
        releasedThisFrame_.push_back(finger_);
        finger_ = -1;
        Debug::Log("Script {}:{}: closed the advertisement", name_, c.line);
        return true;
    }
    // Looked for before the panel, so the button is pressed as soon as it is active, even while
    // the panel is still up.
    if (GameObject* close = GameObject::Find("Ad Close"); close && close->activeInHierarchy()) {
        // A copy with another name, so that Center looks for the button but reports errors with
        // this command's line.
        Command press = c;
        press.arg = "Ad Close";
        if (!Center(press, from_)) return true;
        finger_ = FreeFinger();
        Input::TouchDown(finger_, from_);
        return false;
    }
    GameObject* panel = GameObject::Find("Ad Panel");
    if (panel && panel->activeInHierarchy()) {
        // The limit counts from the first frame the panel is seen, not from the start of the
        // command.
        if (adSeenAt_ < 0) adSeenAt_ = now;
        if (now - adSeenAt_ > kLongestCountdown) {
            Fail(c, kExitExpectationFailed, "the advertisement never offered its close button");
            return true;
        }
        return false;  // its countdown runs
    }
    // Reached only while neither button nor panel is active, so an advertisement that is already
    // showing is waited for past this deadline.
    if (now + 1e-9 >= until_) {
        Debug::Log("Script {}:{}: no advertisement to close", name_, c.line);
        return true;
    }
    return false;
}

// Returns true when the command is over and false to be called again next frame. On that later
// call started_ is true, and until_, framesLeft_, finger_ and from_ carry the state between calls.
// Unscaled time is used, so waits and drags go on while the game's time scale is zero.
bool ScriptRunner::Run(const Command& c) {
    using K = Command::Kind;
    const double now = Time::unscaledTimeAsDouble;
    switch (c.kind) {
        case K::Wait:
            if (!started_) until_ = now + c.a;
            // The small margin keeps rounding in the sum from costing an extra frame.
            return now + 1e-9 >= until_;
        case K::Frames:
            if (!started_) framesLeft_ = static_cast<int>(c.a);
            // Tests before it counts down: "frames 2" returns false at 2 and at 1, then true at 0,
            // so two frames pass. "frames 0" goes on at once.
            return framesLeft_-- <= 0;
        case K::Click:
            if (!started_) {
                Vector2 p;
                if (!Center(c, p)) return true;
                finger_ = FreeFinger();
                from_ = p;
                Input::TouchDown(finger_, p);
                return false;
            }
            // Second call, one frame after the press: the release uses the stored point, so the
            // tap stays put even if the object has moved.
            Input::TouchUp(finger_, from_);
            releasedThisFrame_.push_back(finger_);
            return true;
        case K::Down: {
            Vector2 p;
            if (!Center(c, p)) return true;
            int f = FreeFinger();
            // The finger and point are kept under the object's name for the matching "up", which
            // then need not find the object again.
            held_.push_back({c.arg, f, p});
            Input::TouchDown(f, p);
            return true;
        }
        case K::Up: {
            // Takes the earliest hold with this name when the same object was pressed more than
            // once.
            auto it =
                std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.name == c.arg; });
            if (it == held_.end()) {
                Fail(c, kExitScriptError, "'" + c.arg + "' is not held (no 'down " + c.arg + "' before)");
                return true;
            }
            Input::TouchUp(it->finger, it->at);
            releasedThisFrame_.push_back(it->finger);
            held_.erase(it);
            return true;
        }
        case K::Drag: {
            if (!started_) {
                if (!Center(c, from_)) return true;
                finger_ = FreeFinger();
                dragStart_ = now;
                Input::TouchDown(finger_, from_);
                return false;
            }
            // The position follows elapsed time, not frame count: "drag Knob 100 0 2" is 25 pixels
            // along after half a second. Zero seconds skips the division and arrives on the second
            // call.
            float t = c.c <= 0 ? 1.0f : static_cast<float>(std::min(1.0, (now - dragStart_) / c.c));
            Vector2 at = from_ + Vector2(c.a, c.b) * t;
            Input::TouchMove(finger_, at);
            // At t = 1 the move above has already put the finger on the exact end point, and the
            // release follows in the same frame.
            if (t < 1) return false;
            Input::TouchUp(finger_, at);
            releasedThisFrame_.push_back(finger_);
            return true;
        }
        case K::CloseAd:
            return CloseAd(c, now);
        case K::Key:
            // Press and release fall in different frames, so the game can see the key held for
            // one.
            if (!started_) {
                Input::PressKey(c.arg);
                return false;
            }
            Input::ReleaseKey(c.arg);
            return true;
        case K::KeyDown:
            Input::PressKey(c.arg);
            return true;
        case K::KeyUp:
            Input::ReleaseKey(c.arg);
            return true;
        case K::Tilt:
            // Builds a vector of length 1 for tilts within -1..1: 0.6 gives (0.6, 0, -0.8). Beyond
            // that range max() keeps the square root from seeing a negative number.
            Input::SetTilt({c.a, 0, -std::sqrt(std::max(0.0f, 1 - c.a * c.a))});
            return true;
        case K::Screenshot:
            if (ScreenshotHook())
                ScreenshotHook()(c.arg);
            else
                Debug::LogWarning("Script {}:{}: no screenshot hook; '{}' not written", name_, c.line, c.arg);
            return true;
        case K::Log:
            Debug::Log("{}", c.arg);
            return true;
        case K::ExpectPref: {
            const std::string& key = c.arg;
            if (!PlayerPrefs::HasKey(key)) {
                Fail(c, kExitExpectationFailed,
                     "expected \"" + key + "\" = " + c.arg2 + ", but the key is absent");
                return true;
            }
            // A key holds one type; find which by reading it with two different defaults.
            std::string actual;
            bool same = false;
            const std::string s1 = PlayerPrefs::GetString(key, "\x01"),
                              s2 = PlayerPrefs::GetString(key, "\x02");
            // Equal results mean a stored string came back both times; a key of another type would
            // return the two different defaults.
            if (s1 == s2) {
                actual = s1;
                same = actual == c.arg2;
            } else if (PlayerPrefs::GetInt(key, INT_MIN) == PlayerPrefs::GetInt(key, INT_MAX)) {
                int v = PlayerPrefs::GetInt(key);
                actual = std::to_string(v);
                int want = 0;
                auto [p, ec] = std::from_chars(c.arg2.data(), c.arg2.data() + c.arg2.size(), want);
                // An integer must match exactly and use up the whole text, so "5.0" does not match
                // a stored 5.
                same = ec == std::errc() && p == c.arg2.data() + c.arg2.size() && want == v;
            } else {
                // Neither string nor integer, so it is read as a float. The tolerance grows with
                // the value: 0.00001 up to 1, and about 0.02 at 2000.
                float v = PlayerPrefs::GetFloat(key), want = 0;
                actual = fmt::format("{}", v);
                same =
                    ParseFloat(c.arg2, want) && std::fabs(want - v) <= 1e-5f * std::max(1.0f, std::fabs(v));
            }
            if (!same)
                Fail(c, kExitExpectationFailed, "expected \"" + key + "\" = " + c.arg2 + ", found " + actual);
            else
                Debug::Log("Script {}:{}: \"{}\" = {} as expected", name_, c.line, key, actual);
            return true;
        }
        case K::ExpectScene:
            if (!SceneManager::GetSceneByName(c.arg).isLoaded)
                Fail(c, kExitExpectationFailed, "expected the scene \"" + c.arg + "\" to be loaded");
            else
                Debug::Log("Script {}:{}: scene \"{}\" is loaded as expected", name_, c.line, c.arg);
            return true;
        case K::Teleport:
        case K::Place: {
            // A name wins over a tag when both would match.
            auto find = [](const std::string& n) {
                GameObject* g = GameObject::Find(n);
                return g ? g : GameObject::FindWithTag(n);
            };
            GameObject* what = find(c.arg);
            // For place, where is simply what, so one null check serves both commands and the
            // message names whichever lookup failed.
            GameObject* where = c.kind == K::Teleport ? find(c.arg2) : what;
            if (!what || !where) {
                Fail(c, kExitScriptError,
                     "no active object named or tagged '" + (what ? c.arg2 : c.arg) + "'");
                return true;
            }
            // The yaw turns about the y axis alone and replaces the whole rotation, so any earlier
            // pitch or roll is lost.
            if (c.kind == K::Place)
                what->transform()->SetPositionAndRotation({c.a, c.b, c.c}, Quat::Euler(0, c.d, 0));
            else
                what->transform()->SetPositionAndRotation(where->transform()->Position(),
                                                          where->transform()->Rotation());
            return true;
        }
        case K::Send: {
            GameObject* what = GameObject::Find(c.arg);
            if (!what) what = GameObject::FindWithTag(c.arg);
            if (!what) {
                Fail(c, kExitScriptError, "no active object named or tagged '" + c.arg + "'");
                return true;
            }
            // c.b tells "send X M 0" from "send X M": the first passes the number 0, the second an
            // empty argument.
            SendMessage(what, c.arg2, c.b > 0 ? ArgValue(c.a) : ArgValue{});
            return true;
        }
        case K::Quit:
            Debug::Log("Script {}: quit", name_);
            finished_ = true;
            world_->Quit(0);
            return true;
    }
    return true;
}

// Runs as many commands in one frame as it can. Checks, logs and teleports follow one another at
// once; a command that is not done keeps its place and is called again next frame.
void ScriptRunner::Step() {
    // Released ids are held back for one step only; from here FreeFinger may hand them out again.
    releasedThisFrame_.clear();
    while (!finished_ && next_ < commands_.size()) {
        const Command& c = commands_[next_];
        bool done = Run(c);
        // Tested before done, because Fail and quit also return true and must not move the script
        // on.
        if (finished_) return;
        if (!done) {
            started_ = true;
            return;
        }
        // Cleared for the next command, which relies on it to know its first call.
        started_ = false;
        ++next_;
        // A command that pressed or released something lets a frame pass before the next
        // one that does, so the game sees each step.
        if (c.kind == Command::Kind::Click || c.kind == Command::Kind::Key || c.kind == Command::Kind::Drag ||
            c.kind == Command::Kind::CloseAd)
            return;
    }
    // An empty script also ends here, on its first step. Without a window the world quits with
    // code 0; otherwise the game keeps running after the script.
    if (!finished_ && next_ >= commands_.size()) {
        finished_ = true;
        Debug::Log("Script {}: finished", name_);
        if (Graphics::IsHeadless()) world_->Quit(0);
    }
}

}  // namespace ew
