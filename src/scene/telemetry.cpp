/*
 * Writes a line of JSON about the running game at most once per second of game time. The
 * constructor hooks Tick into the end of each frame; Tick adds up frame figures and, when a line
 * is due, calls Sample, appends the averages, writes and starts the sums afresh. Fields added by
 * other subsystems are held by the current instance and evaluated inside Sample.
 */
#include "scene/telemetry.h"

#include <algorithm>

#include "common/camera_view.h"
#include "platform/app/run_app.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/graphics.h"
#include "scene/fuel_ferry_telemetry.h"
#include "scene/keuangan.h"
#include "scene/telemetry_trip.h"
#include "vehicle/garage_telemetry.h"
#include "vehicle/vehicle_audio.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_lamp.h"

namespace ew {

Telemetry::Telemetry(World& world, const std::string& path) : world_(world), out_(path, std::ios::trunc) {
    // After a failed open the object still exists and takes fields, but Tick returns at once.
    if (!out_) Debug::LogError("Telemetry: cannot write '{}'; no telemetry this run", path);
    current_ = this;
    systemId_ = world.AddSystem(Stage::EndOfFrame, [this] { Tick(); });
}

Telemetry::~Telemetry() {
    // The registered callback holds `this`, so it must be removed before the object is gone.
    world_.RemoveSystem(systemId_);
    // A later instance may have taken over as the current one; it must not be cleared here.
    if (current_ == this) current_ = nullptr;
}

void Telemetry::AddField(std::string name, std::function<nlohmann::json()> value) {
    // Without a current instance the field is dropped, so call this after construction.
    if (current_) current_->fields_.emplace_back(std::move(name), std::move(value));
}

nlohmann::json Telemetry::Sample() const {
    nlohmann::json j;
    j["time"] = Time::timeAsDouble;
    j["frame"] = Time::frameCount;
    nlohmann::json scenes = nlohmann::json::array();
    for (auto& s : world_.Scenes())
        if (s->isLoaded() && s->isLive() && s.get() != world_.dontDestroyScene() && s->rootCount() > 0)
            scenes.push_back(s->name());
    j["scenes"] = scenes;
    // With no player the position, speed, lamp and garage keys are absent, not zero.
    if (GameObject* player = GameObject::FindWithTag("Player")) {
        Vector3 p = player->transform()->Position();
        j["player"] = {p.x, p.y, p.z};
        float kmh = 0;
        // The controller's speed is preferred and the rigid body is the fallback; 20 m/s times 3.6
        // gives 72 km/h.
        if (auto* vc = player->GetComponent<VehicleController>())
            kmh = vc->speed() * 3.6f;
        else if (auto* rb = player->GetComponent<Rigidbody>())
            kmh = Vec3::Magnitude(rb->velocity()) * 3.6f;
        j["speedKmh"] = kmh;
        if (auto* audio = player->GetComponent<VehicleAudio>()) {
            j["gear"] = audio->simulatedGear();
            j["rpm"] = audio->simulatedEngineRpm();
        }
        if (auto* lamp = player->GetComponent<VehicleLamp>())
            j["lamps"] = {{"head", lamp->isShowing},
                          {"left", lamp->isKiri},
                          {"right", lamp->isKanan},
                          {"hazard", lamp->isHazard},
                          {"strobe", lamp->isStrobo}};
        j["garage"] = GarageTelemetry(player);
    }
    if (GameObject* rig = GameObject::Find("MainCamera"))
        if (auto* cam = rig->GetComponent<CameraViewSource>()) {
            static const char* const kModes[] = {"Driver", "Follow", "Orbit", "Cinematic"};
            // The mask keeps the index within the four names: a view of 4 becomes 0, "Driver".
            j["camera"] = kModes[cam->CurrentView() & 3];
        }
    j["money"] = Keuangan::currency;
    AddTripTelemetry(j);
    SampleFuelAndFerry(j);
    // These come last, so a field with the same name replaces a value set above; Tick's frameMs,
    // drawCalls and triangles are set later still and win.
    for (auto& [name, value] : fields_) j[name] = value();
    return j;
}

void Telemetry::Tick() {
    if (!out_) return;
    // The frame loop times a frame once it has ended, so this adds up the frames before this one.
    if (Time::frameCount > 1) {
        const double ms = FrameTiming::lastWorkSeconds * 1000.0;
        frames_.count += 1;
        frames_.sumMs += ms;
        frames_.maxMs = std::max(frames_.maxMs, ms);
    }
    const auto& stats = Graphics::Stats();
    frames_.drawCalls += stats.drawCalls;
    frames_.triangles += stats.triangles;
    // Counted apart from `count`, which skips the first frame because no earlier frame has been
    // timed yet.
    frames_.rendered += 1;
    // The small margin lets a clock that rounding left just short of the mark still count. While
    // game time stands still no line falls due, but the sums keep growing.
    if (Time::timeAsDouble + 1e-9 < nextSample_) return;
    // Counted from now, not from the missed mark: a line at 1.02 s puts the next at 2.02 s, so a
    // long stall yields one line, not a burst.
    nextSample_ = Time::timeAsDouble + 1.0;
    nlohmann::json j = Sample();
    j["frameMs"] = {{"mean", frames_.count ? frames_.sumMs / frames_.count : 0.0}, {"max", frames_.maxMs}};
    // Whole-number division: 2500 calls over 60 frames are written as 41.
    j["drawCalls"] = frames_.rendered ? frames_.drawCalls / frames_.rendered : 0;
    j["triangles"] = frames_.rendered ? frames_.triangles / frames_.rendered : 0;
    frames_ = {};
    out_ << j.dump() << '\n';
    // Flushed per line so that a reader can follow the file while the game runs.
    out_.flush();
}

}  // namespace ew
