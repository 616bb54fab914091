#include "scene/telemetry.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "scene/keuangan.h"
#include "camera/camera_controller.h"
#include "vehicle/vehicle_audio.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_lamp.h"
#include "world/day_and_night_control.h"

namespace ew {

Telemetry::Telemetry(World& world, const std::string& path) : world_(world), out_(path, std::ios::trunc) {
    if (!out_) Debug::LogError("Telemetry: cannot write '{}'; no telemetry this run", path);
    current_ = this;
    systemId_ = world.AddSystem(Stage::EndOfFrame, [this] { Tick(); });
}

Telemetry::~Telemetry() {
    world_.RemoveSystem(systemId_);
    if (current_ == this) current_ = nullptr;
}

void Telemetry::AddField(std::string name, std::function<nlohmann::json()> value) {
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
    if (GameObject* player = GameObject::FindWithTag("Player")) {
        Vector3 p = player->transform()->Position();
        j["player"] = {p.x, p.y, p.z};
        float kmh = 0;
        if (auto* vc = player->GetComponent<VehicleController>()) kmh = vc->speed() * 3.6f;
        else if (auto* rb = player->GetComponent<Rigidbody>()) kmh = Vec3::Magnitude(rb->velocity()) * 3.6f;
        j["speedKmh"] = kmh;
        if (auto* audio = player->GetComponent<VehicleAudio>()) {
            j["gear"] = audio->simulatedGear();
            j["rpm"] = audio->simulatedEngineRpm();
        }
        if (auto* lamp = player->GetComponent<VehicleLamp>())
            j["lamps"] = {{"head", lamp->isShowing}, {"left", lamp->isKiri}, {"right", lamp->isKanan},
                          {"hazard", lamp->isHazard}, {"strobe", lamp->isStrobo}};
    }
    if (GameObject* rig = GameObject::Find("MainCamera"))
        if (auto* cam = rig->GetComponent<CameraController>()) {
            static const char* const kModes[] = {"Driver", "Follow", "Orbit", "Cinematic"};
            j["camera"] = kModes[static_cast<int>(cam->mode) & 3];
        }
    if (auto* day = DayAndNightControl::Current()) j["timeOfDay"] = day->currentTime;
    j["money"] = Keuangan::currency;
    for (auto& [name, value] : fields_) j[name] = value();
    return j;
}

void Telemetry::Tick() {
    if (!out_ || Time::timeAsDouble + 1e-9 < nextSample_) return;
    nextSample_ = Time::timeAsDouble + 1.0;
    out_ << Sample().dump() << '\n';
    out_.flush();
}

}  // namespace ew
