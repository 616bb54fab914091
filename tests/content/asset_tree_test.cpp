// The asset tree the content builder writes into the build folder: every file it lists,
// the part names the vehicle code drives, and the world model's invariants.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace ew {
namespace {

namespace fs = std::filesystem;
const std::string kRoot = std::string(EIGHTWAY_BINARY_DIR) + "/assets";

// Parsing runs with exceptions off, so a missing or broken file yields a discarded value instead
// of a throw. Callers check the result before they index into it. The stream check is an EXPECT
// because ASSERT cannot be used in a function that returns a value.
nlohmann::json ReadJson(const std::string& rel) {
    std::ifstream f(kRoot + "/" + rel);
    EXPECT_TRUE(f) << rel << " is missing: the build runs eightway-content into " << kRoot;
    return nlohmann::json::parse(f, nullptr, false);
}

// Loads one model and indexes its nodes by name. A failed load is reported from the constructor
// but does not end the test, so callers that go on to read nodes assert `ok` first.
struct Glb {
    tinygltf::Model model;
    // Node name to index in `model.nodes`. When two nodes share a name, emplace keeps the first
    // and ignores the later one.
    std::map<std::string, int> byName;
    bool ok = false;
    explicit Glb(const std::string& rel) {
        tinygltf::TinyGLTF loader;
        std::string err, warn;
        ok = loader.LoadBinaryFromFile(&model, &err, &warn, kRoot + "/" + rel);
        EXPECT_TRUE(ok) << rel << ": " << err;
        for (size_t i = 0; i < model.nodes.size(); ++i)
            byName.emplace(model.nodes[i].name, static_cast<int>(i));
    }
    bool Has(const std::string& n) const { return byName.count(n) > 0; }
    // Throws if the name is unknown, so check Has first where a part may be missing.
    const tinygltf::Node& Node(const std::string& n) const {
        return model.nodes[static_cast<size_t>(byName.at(n))];
    }
    // game frame: glTF x is negated
    glm::dvec3 Translation(const std::string& n) const {
        // An absent translation means zero in glTF. The value is relative to the node's parent,
        // and parents are not added in: a stored (1.3, 0.8, 2) is returned as (-1.3, 0.8, 2).
        const auto& t = Node(n).translation;
        return t.empty() ? glm::dvec3(0) : glm::dvec3(-t[0], t[1], t[2]);
    }
    // tinygltf marks a node without a mesh with index -1, so a bare pivot passes Has but fails
    // here.
    bool HasMesh(const std::string& n) const { return Has(n) && Node(n).mesh >= 0; }
};

TEST(AssetTree, ManifestFilesExistAndTexturesResolve) {
    auto m = ReadJson("manifest.json");
    ASSERT_TRUE(m.contains("files"));
    std::set<std::string> files;
    for (auto& f : m["files"]) {
        std::string p = f.get<std::string>();
        files.insert(p);
        // Must stop the test on a missing file, because file_size on the next line throws when
        // there is nothing to measure.
        ASSERT_TRUE(fs::exists(kRoot + "/" + p)) << p;
        EXPECT_GT(fs::file_size(kRoot + "/" + p), 40u) << p;
    }
    // The livery numbers run from 0 to 93 without a gap, and each has to be listed in the
    // manifest, not merely lie on disk.
    for (int i = 0; i < 94; ++i)
        EXPECT_TRUE(files.count("Resources/Livery/Livery-" + std::to_string(i) + ".png")) << i;
    for (const char* g : {"grass", "dirt", "rock", "sand"}) {
        EXPECT_TRUE(files.count(std::string("textures/ground_") + g + ".png")) << g;
        // The normal maps are looked for on disk, while the colour maps above are looked for in
        // the manifest.
        EXPECT_TRUE(fs::exists(kRoot + "/textures/ground_" + g + "_normal.png")) << g;
    }
    // every picture a model names is in the tree
    for (auto& p : files) {
        // The length test comes first because size() - 4 would wrap round for a shorter name and
        // make substr throw.
        if (p.size() < 4 || p.substr(p.size() - 4) != ".glb") continue;
        Glb g(p);
        for (auto& img : g.model.images) {
            // Picture names are relative to the folder of the model that uses them, not to the
            // asset root.
            fs::path target = fs::path(kRoot + "/" + p).parent_path() / img.uri;
            EXPECT_TRUE(fs::exists(target)) << p << " names " << img.uri;
        }
    }
}

TEST(AssetTree, PlayerVehiclesHaveEveryDrivenPart) {
    // Names are compared exactly, including case and the mix of hyphens and underscores
    // (wiper-kiri, but wiper_Suara). They may sit at any depth in the model.
    const char* parts[] = {"Pintu_Kiri",        "Pintu_Kanan",        "Pintu_Mesin",    "Pintu_Bagasi",
                           "wiper-kiri",        "wiper-kanan",        "wiper_Suara",    "Setir",
                           "SpionSet",          "CameraSopir",        "Lampu_Depan",    "Lampu_Belakang",
                           "Lampu_Reting_Kiri", "Lampu_Reting_Kanan", "LampuBelakangG", "LampuRetingKiriG",
                           "LampuRetingKananG", "StroboLamp",         "StroboList",     "LampuDepan",
                           "LampuBelakang",     "LampuJauh",          "Reting",         "Dummy",
                           "LoadSlot",          "Dashboard",          "Seats",          "Body"};
    for (const char* v : {"BusKota", "BusAntarKota", "BusTingkat", "BusMini", "BusSekolah", "TrukBox"}) {
        Glb g(std::string("models/vehicles/") + v + ".glb");
        ASSERT_TRUE(g.ok);
        for (const char* p : parts) EXPECT_TRUE(g.Has(p)) << v << " lacks " << p;
        // Of the parts above, these must carry geometry of their own on the named node. The others
        // may be bare pivots or groups.
        for (const char* p : {"Pintu_Kiri", "Pintu_Kanan", "Setir", "wiper-kiri", "Lampu_Depan", "Body"})
            EXPECT_TRUE(g.HasMesh(p)) << v << ": " << p << " has no mesh";
        // doors hang on their own pivots at the body sides: the left one on -x, the right one on +x
        EXPECT_LT(g.Translation("Pintu_Kiri").x, -1.0) << v;
        EXPECT_GT(g.Translation("Pintu_Kanan").x, 1.0) << v;
        EXPECT_GT(g.Translation("CameraSopir").y, 1.2) << v;
        for (const char* w : {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"}) {
            ASSERT_TRUE(g.Has(w)) << v << " " << w;
            // The rims ride on the wheel's tyre, so the camber roll tilts them with it.
            std::set<std::string> rims;
            // Goes down exactly two levels, wheel to Tyre to rims. A rim hung directly on the
            // wheel is not collected and so fails the check below.
            for (int c : g.Node(w).children)
                if (g.model.nodes[static_cast<size_t>(c)].name == "Tyre")
                    for (int r : g.model.nodes[static_cast<size_t>(c)].children)
                        rims.insert(g.model.nodes[static_cast<size_t>(r)].name);
            for (int k = 0; k < 5; ++k)
                EXPECT_TRUE(rims.count("Rim" + std::to_string(k))) << v << " " << w << " rim " << k;
        }
        // Every wheel pivot gets a wheel collider: four, and two more on the coach's tag axle.
        const bool tagAxle = std::string(v) == "BusAntarKota";
        int wheels = 0;
        // Adds the prefix test as 0 or 1 for each node, so any name starting with Wheel_ counts,
        // whichever axle it belongs to.
        for (const auto& node : g.model.nodes) wheels += node.name.rfind("Wheel_", 0) == 0;
        EXPECT_EQ(wheels, tagAxle ? 6 : 4) << v;
        // Works both ways: the coach must have the pair, and the other vehicles must not have both
        // of its wheels.
        EXPECT_EQ(g.Has("Wheel_RL2") && g.Has("Wheel_RR2"), tagAxle) << v;
        EXPECT_GT(g.Translation("Wheel_FL").z, 0.0) << v;
        EXPECT_LT(g.Translation("Wheel_RL").z, 0.0) << v;
        EXPECT_LT(g.Translation("Wheel_FL").x, 0.0) << v;
        // Each of the four body parts comes in three variants numbered 0 to 2, such as Spoiler0 to
        // Spoiler2, which makes twelve meshes per vehicle.
        for (const char* kit : {"FrontBumper", "RearBumper", "SideSkirt", "Spoiler"})
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(g.HasMesh(kit + std::to_string(k))) << v << " " << kit << k;
        // the body takes a livery picture
        bool liveried = false;
        // A texture index below 0 means the material has no picture, so a Livery material with a
        // plain colour does not count.
        for (auto& mat : g.model.materials)
            if (mat.name == "Livery") liveried = mat.pbrMetallicRoughness.baseColorTexture.index >= 0;
        EXPECT_TRUE(liveried) << v;
    }
}

TEST(AssetTree, TrafficCarsFaceForwardAndCarryColliderSizes) {
    for (int i = 1; i <= 20; ++i) {
        std::string name = "Car" + std::to_string(i);
        Glb g("models/traffic/" + name + ".glb");
        ASSERT_TRUE(g.ok);
        // Node 0 has to be the car's root, because the collider size below is read from that same
        // node.
        EXPECT_EQ(g.model.nodes[0].name, name);
        EXPECT_GT(g.Translation("Wheel_FL").z, 0.5) << name;
        EXPECT_GT(g.Translation("Wheel_FR").z, 0.5) << name;
        EXPECT_LT(g.Translation("Wheel_RL").z, -0.5) << name;
        // Left and right are compared with each other, so a mirrored model fails here even though
        // its front and rear wheels are in the right places.
        EXPECT_LT(g.Translation("Wheel_FL").x, g.Translation("Wheel_FR").x) << name;
        const auto& extras = g.model.nodes[0].extras;
        ASSERT_TRUE(extras.Has("collider")) << name;
        const auto& size = extras.Get("collider").Get("size");
        ASSERT_EQ(size.ArrayLen(), 3u);
        // The size is in x, y, z order, so entry 2 is the length along the car and entry 0, tested
        // below, its width.
        double len = size.Get(2).GetNumberAsDouble();
        EXPECT_GT(len, 3.0) << name;
        EXPECT_LT(len, 13.0) << name;
        EXPECT_GT(size.Get(0).GetNumberAsDouble(), 1.4) << name;
    }
}

TEST(AssetTree, SceneryPartsNamedForTheirBehaviours) {
    struct Case {
        const char* file;
        std::vector<const char*> nodes;
    };
    std::vector<Case> cases = {
        {"traffic_light", {"LampuMerah", "LampuHijau", "LampuKuning", "Head"}},
        {"ferry", {"RampBack", "Hull", "CarDeck"}},
        {"ferry_ramp", {"Ramp"}},
        {"crossing_barrier", {"Palang", "Bell", "Post"}},
        {"person_1",
         {"Hips", "Spine", "Head", "UpperArm_L", "LowerArm_L", "UpperArm_R", "LowerArm_R", "UpperLeg_L",
          "LowerLeg_L", "UpperLeg_R", "LowerLeg_R"}},
        {"cyclist", {"Bicycle", "WheelFront", "WheelBack", "Hips"}},
        {"cow", {"Body", "Head", "Leg_FL", "Leg_RR", "Tail"}},
        {"goat", {"Body", "Head", "Leg_FL"}},
        {"chicken", {"Body", "Head", "Leg_L", "Wing_R"}},
        {"train", {"Locomotive", "Carriage1"}},
        {"fuel_station", {"Canopy", "Pumps", "Kiosk"}},
        {"bus_terminal", {"Platform", "Canopy", "Hall"}},
    };
    for (auto& c : cases) {
        Glb g(std::string("models/scenery/") + c.file + ".glb");
        // Has is simply false for a model that failed to load, so in that case every part is
        // listed as missing after the load error.
        for (const char* n : c.nodes) EXPECT_TRUE(g.Has(n)) << c.file << " lacks " << n;
    }
    // red and green are separate objects with their own meshes so the cycle can switch each
    Glb light("models/scenery/traffic_light.glb");
    EXPECT_TRUE(light.HasMesh("LampuMerah"));
    EXPECT_TRUE(light.HasMesh("LampuHijau"));
    EXPECT_NE(light.Node("LampuMerah").mesh, light.Node("LampuHijau").mesh);
}

TEST(AssetTree, WorldModelInvariants) {
    auto w = ReadJson("world/world.json");
    ASSERT_TRUE(w.is_object());
    const double width = w["chunkWidth"].get<double>();
    EXPECT_EQ(width, 4000);
    ASSERT_EQ(w["chunks"].size(), 8u);
    ASSERT_EQ(w["cities"].size(), 8u);
    const char* words[] = {"Satu", "Dua", "Tiga", "Empat", "Lima", "Enam", "Tujuh", "Delapan"};
    std::set<std::string> names;
    for (int i = 0; i < 8; ++i) {
        // Chunks and cities are both stored in order from west to east, and index i belongs to
        // number i + 1. Index 2 is thus "Terrain 3", from x = 8000 to 12000.
        auto& ch = w["chunks"][static_cast<size_t>(i)];
        EXPECT_EQ(ch["scene"], "Terrain " + std::to_string(i + 1));
        EXPECT_EQ(ch["xMin"].get<double>(), i * width);
        EXPECT_EQ(ch["xMax"].get<double>(), (i + 1) * width);
        auto& city = w["cities"][static_cast<size_t>(i)];
        EXPECT_EQ(city["word"], words[i]);
        names.insert(city["name"].get<std::string>());
        // every city marker lies in the chunk its x names
        double sx = city["stop"]["position"][0].get<double>();
        // Rounding up turns x into a chunk number counted from 1: 9000 / 4000 = 2.25 gives 3. A
        // point exactly on an edge belongs to the lower chunk, so 8000 gives 2.
        EXPECT_EQ(static_cast<int>(std::ceil(sx / width)), i + 1) << city["name"];
        EXPECT_EQ(city["stop"]["name"], "Spawn" + std::to_string(i + 1));
    }
    EXPECT_EQ(names.size(), 8u);

    // the highway is continuous across every chunk edge and reaches 500 m past both world edges
    std::vector<std::vector<glm::dvec3>> highways;
    for (auto& r : w["roads"]) {
        if (r["kind"] != "highway") continue;
        EXPECT_EQ(r["lanesEachWay"], 2);
        std::vector<glm::dvec3> pts;
        for (auto& p : r["points"])
            pts.push_back({p[0].get<double>(), p[1].get<double>(), p[2].get<double>()});
        // Measures the spacing in three dimensions, so a jump in height breaks the road as surely
        // as one in x or z.
        for (size_t i = 1; i < pts.size(); ++i)
            ASSERT_LT(glm::length(pts[i] - pts[i - 1]), 40.0) << r["name"] << " gap at " << i;
        highways.push_back(pts);
    }
    ASSERT_FALSE(highways.empty());
    // True if a single highway spans x from its first to its last point. Only the two ends are
    // read, so each highway's points must run towards rising x; the spacing check above vouches
    // for what lies between.
    auto covered = [&](double x) {
        for (auto& h : highways)
            if (h.front().x <= x && h.back().x >= x) return true;
        return false;
    };
    // Probes nine chunk edges, each at the edge itself and 1 m and 500 m to either side, from x =
    // -500 to 32500. The 1 m probes catch roads that stop just short of the edge.
    for (int k = 0; k <= 8; ++k)
        for (double dx : {-500.0, -1.0, 0.0, 1.0, 500.0}) {
            double x = k * width + dx;
            if (x < -500 || x > 8 * width + 500) continue;
            // Both comparisons are strict, so the two banks themselves still need a road and only
            // the open water is excused.
            bool inFerryGap =
                x > w["ferry"]["waterX0"].get<double>() && x < w["ferry"]["waterX1"].get<double>();
            if (!inFerryGap) {
                EXPECT_TRUE(covered(x)) << "no highway at x = " << x;
            }
        }

    // the ferry bridges the only gap, inside its chunk; the railway crosses the highway
    auto& f = w["ferry"];
    double x0 = f["waterX0"].get<double>(), x1 = f["waterX1"].get<double>();
    EXPECT_LT(x0, x1);
    // Both banks must round up to the same chunk number, which keeps the whole crossing inside one
    // chunk.
    EXPECT_EQ(static_cast<int>(std::ceil(x0 / width)), f["chunk"].get<int>());
    EXPECT_EQ(static_cast<int>(std::ceil(x1 / width)), f["chunk"].get<int>());
    EXPECT_FALSE(covered((x0 + x1) / 2));
    bool routeFound = false;
    for (auto& r : w["roads"])
        if (r["id"] == f["route"]) {
            // The route is matched by id and must be of the ferry kind. Its points have to run
            // from the waterX0 bank to the waterX1 bank, each end within 1 m.
            routeFound = r["kind"] == "ferry";
            EXPECT_NEAR(r["points"].front()[0].get<double>(), x0, 1);
            EXPECT_NEAR(r["points"].back()[0].get<double>(), x1, 1);
        }
    EXPECT_TRUE(routeFound);
    auto& rail = w["railCrossing"];
    ASSERT_GE(rail["railway"].size(), 2u);
    // Entry 2 is z, and the track has to run from over 100 m below the crossing's z to over 100 m
    // above it. The order of its points therefore matters.
    EXPECT_LT(rail["railway"].front()[2].get<double>(), rail["position"][2].get<double>() - 100);
    EXPECT_GT(rail["railway"].back()[2].get<double>(), rail["position"][2].get<double>() + 100);
    EXPECT_EQ(static_cast<int>(std::ceil(rail["position"][0].get<double>() / width)),
              rail["chunk"].get<int>());
    EXPECT_NE(rail["chunk"], f["chunk"]);

    // each chunk: a fuel station, a four-way and a three-way junction; cargo in several chunks
    std::map<int, std::set<std::string>> junctionKinds;
    // Junctions carry their chunk number themselves, while fuel stations and cargo places below
    // get theirs from x by the same rounding up as the cities.
    for (auto& j : w["junctions"]) junctionKinds[j["chunk"].get<int>()].insert(j["kind"].get<std::string>());
    std::set<int> fuel, cargo;
    for (auto& p : w["fuelStations"])
        fuel.insert(static_cast<int>(std::ceil(p["position"][0].get<double>() / width)));
    for (auto& p : w["cargoPlaces"])
        cargo.insert(static_cast<int>(std::ceil(p["position"][0].get<double>() / width)));
    for (int n = 1; n <= 8; ++n) {
        EXPECT_TRUE(junctionKinds[n].count("four-way")) << n;
        EXPECT_TRUE(junctionKinds[n].count("three-way")) << n;
        EXPECT_TRUE(fuel.count(n)) << n;
    }
    EXPECT_GE(cargo.size(), 3u);
}

TEST(AssetTree, SoundsAreShapedAndLoopsJoin) {
    struct Case {
        const char* file;
        bool loop;
        double minSeconds, maxSeconds;
    };
    std::vector<Case> cases = {
        {"engine_cab_loop", true, 1, 4},     {"engine_exterior_loop", true, 1, 4},
        {"engine_start", false, 1, 4},       {"horn", false, 0.5, 3},
        {"horn_special", false, 0.8, 4},     {"brake_release", false, 0.3, 2},
        {"impact", false, 0.3, 2},           {"tyre_skid_loop", true, 0.5, 3},
        {"wiper_loop", true, 0.5, 3},        {"ui_click", false, 0.01, 0.3},
        {"ui_beep", false, 0.05, 0.5},       {"fuel_warning", false, 0.3, 2},
        {"purchase", false, 0.3, 2},         {"error", false, 0.2, 1},
        {"rail_bell_loop", true, 0.5, 3},    {"ferry_horn", false, 2, 6},
        {"tyre_roll_loop", true, 2, 4},      {"wind_loop", true, 4, 8},
        {"city_ambience_loop", true, 6, 10}, {"birds_loop", true, 6, 10},
    };
    for (auto& c : cases) {
        SF_INFO info{};
        std::string path = kRoot + "/sounds/" + c.file + ".wav";
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << path;
        // One value per frame, which is the whole sound for a mono file. The read asks for the
        // same number of values, so it cannot run past the buffer.
        std::vector<float> s(static_cast<size_t>(info.frames));
        sf_read_float(f, s.data(), info.frames);
        // The samples are in our own buffer by now, so the file can close before any check runs.
        sf_close(f);
        EXPECT_EQ(info.samplerate, 44100) << c.file;
        double secs = static_cast<double>(info.frames) / info.samplerate;
        EXPECT_GE(secs, c.minSeconds) << c.file;
        EXPECT_LE(secs, c.maxSeconds) << c.file;
        double energy = 0, peak = 0, zeroCrossings = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            energy += s[i] * s[i];
            peak = std::max(peak, static_cast<double>(std::abs(s[i])));
            if (i && (s[i] >= 0) != (s[i - 1] >= 0)) ++zeroCrossings;
        }
        // The root mean square judges the sound as a whole. A single loud click in silence could
        // satisfy the peak test below but not this one.
        EXPECT_GT(std::sqrt(energy / s.size()), 0.02) << c.file << " is nearly silent";
        EXPECT_LE(peak, 1.0) << c.file;
        EXPECT_GT(peak, 0.5) << c.file;
        if (c.loop) {
            // the jump across the loop point is no bigger than the signal's own steps
            std::vector<float> steps;
            for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
            std::sort(steps.begin(), steps.end());
            // The step that 99.9 percent of the others do not exceed, so a few freak jumps cannot
            // raise the limit. With 88199 steps (2 s) it is entry 88110, leaving 88 above it.
            // Multiplying before dividing keeps the whole-number result exact.
            float typical = steps[steps.size() * 999 / 1000];
            EXPECT_LE(std::abs(s.back() - s.front()), typical * 1.2f + 1e-3f)
                << c.file << " clicks at the loop point";
        } else {
            // A one-shot has nothing to join on to, so its last sample must be close to zero or
            // playback would stop with a click.
            EXPECT_LT(std::abs(s.back()), 0.05) << c.file << " ends abruptly";
        }
    }
}

}  // namespace
}  // namespace ew
