#pragma once
// `--telemetry FILE`: one JSON object per line, once per second of game time, with what a
// play-through needs to check from outside: time, frame, loaded scenes, the player's
// position and speed, money, and the frames since the last line (mean and longest frame time,
// draw calls and triangles per frame). Subsystems add their own values with AddField.
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ew {

class World;

class Telemetry {
public:
    Telemetry(World& world, const std::string& path);
    ~Telemetry();
    Telemetry(const Telemetry&) = delete;
    Telemetry& operator=(const Telemetry&) = delete;

    static Telemetry* Current() { return current_; }
    bool ok() const { return out_.good(); }
    // A value written into every line under `name`.
    static void AddField(std::string name, std::function<nlohmann::json()> value);
    // The line as it would be written now.
    nlohmann::json Sample() const;

private:
    void Tick();
    World& world_;
    std::ofstream out_;
    int systemId_ = 0;
    double nextSample_ = 0;
    struct FrameFigures {
        long count = 0, rendered = 0;
        double sumMs = 0, maxMs = 0;
        long drawCalls = 0, triangles = 0;
    } frames_;
    std::vector<std::pair<std::string, std::function<nlohmann::json()>>> fields_;
    static inline Telemetry* current_ = nullptr;
};

}  // namespace ew
