#pragma once
// Scripted play: a plain-text file, one command a line, that drives the game through the same
// input a player gives. Blank lines and lines starting with '#' are skipped.
//
//   wait SECONDS            real (unscaled) seconds
//   frames N
//   click NAME              press and release the active UI object NAME (at its centre)
//   down NAME / up NAME     hold it with a finger of its own / lift that finger
//   drag NAME DX DY SECONDS press at its centre, move by (DX, DY) pixels (y up) over SECONDS
//   key NAME                press a key for one frame ("space", "c", "joystick 1 button 10")
//   keydown NAME / keyup NAME
//   tilt X                  device tilt, x in g (-1 left ... 1 right)
//   screenshot PATH
//   log TEXT
//   expect-pref KEY VALUE   the stored value must equal VALUE (exit code 3 otherwise)
//   expect-scene NAME       the scene must be loaded (exit code 3 otherwise)
//   teleport WHAT WHERE     put an object (by name, else by tag) at another one's pose (WHERE may hold
//   spaces) place WHAT X Y Z YAW    put an object at a world position, turned YAW degrees about up (WHAT may
//   hold spaces) send WHAT METHOD [NUM]  call a registered method of an object's components (by name, else
//   tag), with a number close-ad [SECONDS]      close the advertisement on show as a player does: wait out
//   its countdown,
//                           then press its close button ("Ad Close"; a rewarded one pays first).
//                           SECONDS (default 0) is how long to wait for one to appear; when none
//                           does, the script goes on. Put it wherever the game may show one (the
//                           game's start, a scene change, a chunk change, Home) so play-throughs
//                           run with the simulated ads answering, as a player sees them.
//   quit
//
// Errors (unknown command, bad arguments, a missing object) end the run with exit code 2 and
// a log line naming the file and line. At the end of the file a headless run quits with 0; a
// run in a window goes on, so a person can take over.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace ew {

class World;

class ScriptRunner {
public:
    static constexpr int kExitScriptError = 2;
    static constexpr int kExitExpectationFailed = 3;

    // Loads the file and runs it on the current world from the next frame on. False (logged,
    // and the world asked to quit with 2) when the file cannot be read or a line is not a
    // command.
    static bool Start(const std::string& path);
    // The same for a script held in memory (tests); `name` is used in messages.
    static bool StartText(const std::string& text, const std::string& name = "script");
    // How `screenshot` takes a picture; the app wires ScreenCapture::CaptureScreenshot in.
    static void SetScreenshotHook(std::function<void(const std::string&)> hook);

    struct Command {
        enum class Kind {
            Wait,
            Frames,
            Click,
            Down,
            Up,
            Drag,
            Key,
            KeyDown,
            KeyUp,
            Tilt,
            Screenshot,
            Log,
            ExpectPref,
            ExpectScene,
            Teleport,
            Place,
            Send,
            CloseAd,
            Quit
        };
        Kind kind;
        int line = 0;
        std::string arg;   // name, path, text or key
        std::string arg2;  // expected value
        float a = 0, b = 0, c = 0, d = 0;
    };
    // Parses a whole script; false with `error` ("line N: ...") on the first bad line.
    static bool Parse(const std::string& text, std::vector<Command>& out, std::string& error);

    explicit ScriptRunner(World& world);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;
    bool finished() const { return finished_; }

private:
    void Load(std::vector<Command> commands, std::string name);
    void Step();                 // runs at Stage::Input before input sampling
    bool Run(const Command& c);  // false: the command waits; call again next frame
    void Fail(const Command& c, int code, const std::string& message);
    bool Center(const Command& c, Vector2& out);
    bool CloseAd(const Command& c, double now);
    int FreeFinger() const;

    World* world_;
    int systemId_ = 0;
    std::string name_;
    std::vector<Command> commands_;
    size_t next_ = 0;
    bool finished_ = false;
    // The state of the waiting command.
    bool started_ = false;
    double until_ = 0;
    int framesLeft_ = 0;
    int finger_ = -1;
    double adSeenAt_ = -1;  // close-ad: when the advertisement was first seen
    Vector2 from_{0, 0};
    double dragStart_ = 0;
    struct Held {
        std::string name;
        int finger;
        Vector2 at;
    };
    std::vector<Held> held_;
    std::vector<int> releasedThisFrame_;
};

}  // namespace ew
