#include "road_sound_wiring.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/transform.h"
#include "scene_kit.h"
#include "vehicle/road_sounds.h"

namespace ew::content {

namespace {
AudioSource* Loop(SceneKit& k, GameObject* root, const char* name, const char* clip, bool atWheels) {
    GameObject* go = k.Obj(name, root, {0, atWheels ? 0.3f : 1.5f, 0});
    auto* s = go->AddComponent<AudioSource>();
    s->clip = k.Load<AudioClip>(clip);
    s->loop = true;
    s->playOnAwake = false;
    s->volume = 0;
    // The tyres sit at the vehicle and fall off with distance like the engine, so the balance
    // holds in every view; wind and surroundings are all around the listener.
    s->spatialBlend = atWheels ? 1.0f : 0.0f;
    s->minDistance = 4;
    s->maxDistance = 120;
    return s;
}
}  // namespace

void WireRoadSounds(SceneKit& k, GameObject* root, EngineSound* engineSound) {
    auto* rs = root->AddComponent<RoadSounds>();
    rs->engineSound = engineSound;
    rs->tyres = Loop(k, root, "TyreAudio", "sounds/tyre_roll_loop.wav", true);
    rs->wind = Loop(k, root, "WindAudio", "sounds/wind_loop.wav", false);
    rs->city = Loop(k, root, "CityAudio", "sounds/city_ambience_loop.wav", false);
    rs->country = Loop(k, root, "CountryAudio", "sounds/birds_loop.wav", false);
}

}  // namespace ew::content
