// The living world as the content builder wrote it: the chunk's people walk on the sidewalks,
// every animated part and state they name exists, the flags have their frames; "Play" has its
// day cycle, map camera and look buttons; every bus has two mirrored cameras on its mirrors.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "camera/cam_invert.h"
#include "camera/camera_minimap.h"
#include "camera/camera_rotate.h"
#include "camera/camera_texture.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/data/scene_manager.h"
#include "platform/data/template_library.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/renderer.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "scene/waypoint_mover.h"
#include "support/game_world.h"
#include "support/test_world.h"
#include "world/character_walk.h"
#include "world/day_and_night_control.h"
#include "world/flag_animated_mesh.h"
#include "world/idle_animator.h"
#include "world/sapi_walk.h"

namespace ew {
namespace {

// The headless game and StreetSides both read from this folder in the build tree, so waypoints are
// checked against the same content the scenes load.
const std::string kRoot = std::string(EIGHTWAY_BINARY_DIR) + "/assets";

// Ends of one street line from world.json. Offsets measures a point's distance from it and its
// position along it.
struct Side {
    Vector3 from, to;
};
// City numbers start at 1 and the array at 0, so city 6 reads index 5. Parsing runs with
// exceptions off: a malformed file gives a discarded value, and the key lookup below is what fails
// then.
std::vector<Side> StreetSides(int city) {
    std::ifstream f(kRoot + "/world/world.json");
    auto w = nlohmann::json::parse(f, nullptr, false);
    std::vector<Side> out;
    for (auto& s : w["cities"][static_cast<size_t>(city - 1)]["streetSides"])
        out.push_back({{s["from"][0].get<float>(), s["from"][1].get<float>(), s["from"][2].get<float>()},
                       {s["to"][0].get<float>(), s["to"][1].get<float>(), s["to"][2].get<float>()}});
    return out;
}
// Across the street from its centre line, and along it (0 .. 1 between the ends).
void Offsets(const Side& s, const Vector3& p, float& across, float& along) {
    // Works on the ground plane only, height is ignored. For a side from (0,0,0) to (0,0,100) and
    // a point at (9,0.15,50), f is (0,0,1), along is 50/100 = 0.5 and across is |9·1 − 50·0| = 9.
    // Ends with the same x and z divide by zero, and the NaN that results fails the caller's range
    // tests.
    const Vector3 d = s.to - s.from;
    const float len = std::sqrt(d.x * d.x + d.z * d.z);
    const Vector3 f(d.x / len, 0, d.z / len);
    const Vector3 rel = p - s.from;
    along = (rel.x * f.x + rel.z * f.z) / len;
    // The cross product of the unit direction and the offset; the absolute value makes both sides
    // of the street count alike.
    across = std::abs(rel.x * f.z - rel.z * f.x);
}

class WorldLifeScenes : public test::TestWorld {
public:
    WorldLifeScenes() { test::InstallHeadlessGame(*world, kRoot); }
    // Finds the warnings by their wording, whatever their level. A line that contains both phrases
    // counts once.
    int AnimatorWarnings() const {
        int n = 0;
        for (auto& l : log.Lines())
            n += l.text.find("Animator on") != std::string::npos ||
                 l.text.find("no animation names") != std::string::npos;
        return n;
    }
};

TEST_F(WorldLifeScenes, ChunkPeopleWalkTheSidewalksAndEveryPartAndStateTheyNameExists) {
    for (int chunk : {1, 6}) {
        // Drops the lines of the chunk before, so the warning count below belongs to this chunk
        // alone.
        log.Clear();
        const std::string name = "Terrain " + std::to_string(chunk);
        SceneHandle h = SceneManager::LoadScene(name, LoadSceneMode::Additive);
        ASSERT_TRUE(h.isLoaded) << name;
        // Simulated time for the walkers and animators to run, since the warnings and the "walk"
        // states sampled below come from running components.
        Seconds(8, 1.0 / 30);
        EXPECT_EQ(AnimatorWarnings(), 0)
            << name << ": " << (log.Lines().empty() ? "" : log.Lines().back().text);
        GameObject* life = GameObject::Find("Life");
        ASSERT_NE(life, nullptr) << name;

        // The chunk number is also the city number here.
        const std::vector<Side> sides = StreetSides(chunk);
        auto walkers = life->GetComponentsInChildren<CharacterWalk>();
        // A lower bound first: with an empty list the loop below would check no waypoint at all.
        ASSERT_GE(walkers.size(), 10u) << name;
        int walking = 0;
        for (CharacterWalk* w : walkers) {
            auto* m = w->GetComponent<WaypointMover>();
            ASSERT_NE(m, nullptr);
            for (auto& wp : m->waypointsHolder->waypoints) {
                // A waypoint passes when at least one side accepts it. It may overshoot the ends
                // by 1% of the length, must lie between 7 and 11.5 from the line, and must be 0.15
                // above the side's first end, give or take 0.05: with that end at height 0,
                // between 0.10 and 0.20.
                const Vector3 p = wp->transform()->Position();
                bool onWalk = false;
                for (const Side& s : sides) {
                    float across, along;
                    Offsets(s, p, across, along);
                    onWalk |= along >= -0.01f && along <= 1.01f && across > 7.0f && across < 11.5f &&
                              std::abs(p.y - s.from.y - 0.15f) < 0.05f;
                }
                EXPECT_TRUE(onWalk) << name << ": waypoint off the sidewalk at " << p.x << ", " << p.z;
            }
            walking += w->GetComponentInChildren<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("walk");
        }
        // Integer division: of 10 walkers a third is 3, so at least 4 must be in "walk" at this
        // instant. The rest may be pausing.
        EXPECT_GT(walking, static_cast<int>(walkers.size()) / 3)
            << name << ": most pedestrians are on their way";

        for (IdleAnimator* i : life->GetComponentsInChildren<IdleAnimator>()) {
            auto* a = i->GetComponentInChildren<Animator>();
            ASSERT_NE(a, nullptr);
            ASSERT_FALSE(i->animNames.empty());
            // Find gives a negative index for a state that the layer does not have, so a misspelt
            // name shows up here.
            for (const std::string& s : i->animNames)
                EXPECT_GE(a->controller->layers[0].Find(s), 0) << name << ": " << s;
        }
        auto grazers = life->GetComponentsInChildren<SapiWalk>();
        EXPECT_EQ(grazers.size(), 9u) << name << ": two cows and a goat in each of three herds";
        for (SapiWalk* g : grazers) {
            // The sample can fall in either phase of grazing, so both states pass.
            auto info = g->GetComponentInChildren<Animator>()->GetCurrentAnimatorStateInfo(0);
            EXPECT_TRUE(info.IsName("eat") || info.IsName("walk")) << name;
        }
        auto flags = life->GetComponentsInChildren<FlagAnimatedMesh>();
        EXPECT_GE(flags.size(), 2u) << name;
        for (FlagAnimatedMesh* f : flags) EXPECT_EQ(f->meshCacheCount, 12) << name;
        // Both chunks have an object called "Life". The old one must be gone before the next pass
        // looks that name up, and the frames give the asynchronous unload time to finish.
        SceneManager::UnloadSceneAsync(name);
        Frames(2);
    }
}

TEST_F(WorldLifeScenes, PlayHasItsDayCycleMapCameraLookButtonsAndMirroredBuses) {
    SceneHandle h = SceneManager::LoadScene("Play", LoadSceneMode::Additive);
    ASSERT_TRUE(h.isLoaded);
    Frames(2);
    GameObject* day = GameObject::Find("DayAndNight");
    ASSERT_NE(day, nullptr);
    auto* d = day->GetComponent<DayAndNightControl>();
    // 24 · 60 = 1440 seconds of play for one day.
    EXPECT_FLOAT_EQ(d->SecondsInAFullDay, 24 * 60) << "the README's 24 minutes";
    EXPECT_TRUE(d->currentTime > 0.25f && d->currentTime < 0.75f) << "a drive starts by day";
    EXPECT_NE(d->directionalLight.get(), nullptr);
    EXPECT_NE(d->Cloud.get(), nullptr);

    GameObject* map = GameObject::Find("Map Camera");
    ASSERT_NE(map, nullptr);
    EXPECT_NE(map->GetComponent<CameraMinimap>(), nullptr);
    auto* tex = map->GetComponent<CameraTexture>();
    ASSERT_NE(tex, nullptr);
    ASSERT_NE(tex->image.get(), nullptr);
    // Compares pointers, not pixels: the HUD image, the component and the camera's render target
    // must share one texture object, or the HUD would show a picture that nobody draws into.
    EXPECT_EQ(tex->image->texture.get(), tex->texture()) << "the HUD minimap shows the map camera's picture";
    EXPECT_EQ(map->GetComponent<Camera>()->targetTexture.get(), tex->texture());

    GameObject* lens = GameObject::FindWithTag("MainCamera");
    ASSERT_NE(lens, nullptr);
    EXPECT_NE(lens->GetComponent<CameraRotate>(), nullptr);
    for (const char* b : {"ButtonLookLeft", "ButtonLookRight"}) {
        GameObject* g = GameObject::Find(b);
        ASSERT_NE(g, nullptr) << b;
        auto* t = g->GetComponent<EventTrigger>();
        ASSERT_NE(t, nullptr) << b;
        EXPECT_EQ(t->triggers.size(), 2u) << b << ": press and release";
    }

    for (const char* v : {"templates/vehicles/BusKota.json", "templates/vehicles/BusMini.json"}) {
        GameObject* bus = TemplateLibrary::Load(v);
        ASSERT_NE(bus, nullptr) << v;
        // The argument true takes in mirrors on inactive children as well.
        auto mirrors = bus->GetComponentsInChildren<CamInvert>(true);
        EXPECT_EQ(mirrors.size(), 2u) << v;
        // The limit of −0.9 on the unit forward vector allows about 26 degrees of turn away from
        // straight back, which leaves room for a mirror's tilt.
        for (CamInvert* m : mirrors) {
            auto* t = m->GetComponent<CameraTexture>();
            ASSERT_NE(t, nullptr);
            EXPECT_NE(t->surface.get(), nullptr) << "the picture goes on the glass";
            // it looks back, along the bus's -z
            EXPECT_LT(m->transform()->Forward().z, -0.9f);
        }
    }
}

}  // namespace
}  // namespace ew
