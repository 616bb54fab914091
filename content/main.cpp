// eightway-content: writes the asset tree (models, pictures, sounds, the world model, the baked
// terrains, then the templates and scenes built with the runtime's own objects).
//   eightway-content --out <dir> [--preview <dir>] [--jobs N]
#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "chunk_scenes.h"
#include "city_scenery.h"
#include "game/register_game.h"
#include "game_scenes.h"
#include "image.h"
#include "model.h"
#include "model_preview.h"
#include "palette.h"
#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "platform/core/parallel_for.h"
#include "platform/core/world.h"
#include "platform/data/asset.h"
#include "platform/services/settings/settings.h"
#include "player_vehicles.h"
#include "scene_kit.h"
#include "scenery_models.h"
#include "sounds.h"
#include "textures.h"
#include "traffic_cars.h"
#include "traffic_scene.h"
#include "world_life.h"
#include "world_model.h"

namespace fs = std::filesystem;
using namespace ew::content;

namespace {

// One file to write. The path is relative to the output folder and also becomes the file's
// manifest entry; run gets the full path and returns false on failure. It may run on a worker
// thread, so what it captures must be its own copy or something that stays unchanged until RunAll
// returns.
struct Job {
    std::string path;
    std::function<bool(const std::string& full)> run;
};

// Goes through the whole list even after a job has returned false, so one run reports each such
// failure, and returns false if there was one. Jobs finish in no fixed order, so none may depend
// on a file another one writes.
bool RunAll(const std::vector<Job>& jobs, const std::string& root, int threads) {
    std::atomic<bool> ok{true};
    std::mutex logMutex;
    // One job at a time per thread: they differ a lot in size.
    ew::ParallelFor(jobs.size(), threads, 1, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            std::string full = root + "/" + jobs[i].path;
            // Jobs that share a folder may get here at the same time; a folder that already exists
            // is no error.
            fs::create_directories(fs::path(full).parent_path());
            if (!jobs[i].run(full)) {
                // The lock keeps messages from different threads apart; the flag is atomic and
                // would not need it.
                std::lock_guard<std::mutex> g(logMutex);
                std::fprintf(stderr, "[error] eightway-content: could not write %s\n", full.c_str());
                ok = false;
            }
        }
    });
    return ok;
}

// Draws the models into PNG files for looking at. It takes the asset folder as well, so it runs
// after that has been written.
void Previews(const std::string& assets, const std::string& dir) {
    fs::create_directories(dir);
    ModelPreview pv(assets);
    // Draws all the given models into one fresh picture through the same camera; each model comes
    // with its position and a float that is handed to Draw.
    auto shot = [&](const std::string& name,
                    const std::vector<std::pair<Model, std::pair<vec3, float>>>& models, PreviewCamera cam,
                    int w = 960, int h = 540) {
        Image img(w, h);
        pv.Clear(img);
        for (auto& [m, pose] : models) pv.Draw(m, cam, img, pose.first, pose.second);
        img.WritePng(dir + "/" + name + ".png");
    };
    const auto& blueprints = PlayerVehicleBlueprints();
    for (const auto& s : blueprints) {
        Model m = BuildPlayerVehicle(s);
        shot(s.name + "_front_left", {{m, {vec3(0), 0}}}, {{-10, 4, 12}, {0, 1.5f, 0}, 40});
        shot(s.name + "_rear_right", {{m, {vec3(0), 0}}}, {{10, 4.5f, -12}, {0, 1.5f, 0}, 40});
    }
    // Uses the first two blueprints, so the list must hold at least two.
    shot("garage_two_buses",
         {{BuildPlayerVehicle(blueprints[0]), {vec3(-2.2f, 0, 0), 0}},
          {BuildPlayerVehicle(blueprints[1]), {vec3(2.2f, 0, 1), 0}}},
         {{-3, 3.5f, 16}, {0, 1.6f, 0}, 45});
    for (int c = 1; c <= 8; ++c)
        shot("terminal_" + std::to_string(c), {{CityTerminal(c), {vec3(0), 0}}},
             {{-28, 16, 34}, {0, 3, -8}, 45});
    std::vector<std::pair<Model, std::pair<vec3, float>>> cars;
    // Four rows of five, centred across: car 7 is in column 2 of row 1, at x = 0 and z = -6.
    for (int i = 0; i < 20; ++i)
        cars.push_back({BuildTrafficCar(i), {vec3((i % 5) * 5.5f - 11, 0, (i / 5) * 14.0f - 20), 0}});
    shot("traffic_cars", cars, {{-26, 22, 34}, {0, 0, -3}, 40}, 1280, 720);
    std::vector<std::pair<Model, std::pair<vec3, float>>> misc;
    auto all = SceneryModels();
    int k = 0;
    for (auto& nm : all) {
        // Finding a prefix at position 0 means the name starts with it. The models named here are
        // left out of the group picture.
        if (nm.file.rfind("office", 0) == 0 || nm.file == "ferry" || nm.file == "train" ||
            nm.file.rfind("bus_terminal", 0) == 0 || nm.file.rfind("landmark", 0) == 0 ||
            nm.file == "fuel_station")
            continue;
        // k counts only the models that are kept, so the grid of eight columns has no holes: the
        // tenth, k = 9, stands at x = -15, z = -3.
        misc.push_back({nm.build(), {vec3((k % 8) * 6.0f - 21, 0, (k / 8) * 9.0f - 12), 0}});
        ++k;
    }
    shot("scenery_small", misc, {{-20, 18, 38}, {0, 1, 0}, 45}, 1280, 720);
    // A second pass draws chosen models alone, with the camera distance picked by name: near for
    // the person and the cow, far for the ferry and the train. A listed name that is not among the
    // models simply gives no picture.
    for (auto& nm : all)
        if (nm.file == "ferry" || nm.file == "train" || nm.file == "bus_terminal" ||
            nm.file == "fuel_station" || nm.file == "office_1" || nm.file == "crossing_barrier" ||
            nm.file == "person_1" || nm.file == "cow")
            shot("model_" + nm.file, {{nm.build(), {vec3(0), 0}}},
                 nm.file == "person_1" || nm.file == "cow"
                     ? PreviewCamera{{2.5f, 1.8f, 3.5f}, {0, 0.9f, 0}, 40}
                 : nm.file == "crossing_barrier"            ? PreviewCamera{{-4, 3, 8}, {3, 1.5f, 0}, 45}
                 : nm.file == "ferry" || nm.file == "train" ? PreviewCamera{{-45, 30, 60}, {0, 2, -10}, 45}
                                                            : PreviewCamera{{-30, 20, 40}, {0, 4, 0}, 45});
}

}  // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): an escaping exception is a fault; terminate names it
int main(int argc, char** argv) {
    // The work has a fixed order: the independent files in parallel, then templates and scenes,
    // which load some of those files, then the manifest, and last the previews if asked for.
    std::string out = "assets", preview;
    int threads = ew::HardwareThreads();
    CLI::App cli{"eightway-content: writes the asset tree"};
    cli.add_option("--out", out, "Folder the asset tree is written to")->capture_default_str();
    cli.add_option("--preview", preview, "Also draw preview pictures of the models into this folder");
    cli.add_option("--jobs", threads, "Files written at once (default: the machine's threads)");
    // Returns from main on --help or a bad argument, before anything is written.
    CLI11_PARSE(cli, argc, argv);
    // Zero or a negative --jobs value becomes one thread.
    threads = std::max(1, threads);
    auto t0 = std::chrono::steady_clock::now();
    fs::create_directories(out);
    // Built once and then shared: the jobs below hold a reference to it and only read it, so it
    // must outlive RunAll.
    WorldModel world = WorldModel::Build();
    std::vector<std::string> cityNames;
    for (auto& c : world.cities) cityNames.push_back(c.name);

    std::vector<Job> jobs;
    for (const auto& t : TextureJobs(cityNames)) {
        // Ground pictures are listed without an extension. The job adds .png for the manifest and
        // for the check below, and cuts those four characters off again for the writer: x/ground_a
        // is listed as x/ground_a.png but written through x/ground_a.
        bool ground = t.path.find("ground_") != std::string::npos;
        jobs.push_back({ground ? t.path + ".png" : t.path, [t, ground](const std::string& full) {
                            std::string target = ground ? full.substr(0, full.size() - 4) : full;
                            t.write(target, t.index);
                            return fs::exists(full);
                        }});
    }
    for (const auto& s : PlayerVehicleBlueprints())
        jobs.push_back({"models/vehicles/" + s.name + ".glb",
                        [s](const std::string& full) { return BuildPlayerVehicle(s).WriteGlb(full); }});
    jobs.push_back({ParkedVehiclePath(ShowroomNeighbour()), [](const std::string& full) {
                        return BuildPlayerVehicle(ShowroomNeighbour()).WriteGlb(full);
                    }});
    // Files count from 1 while blueprints count from 0, so blueprint 0 becomes Car1.glb.
    for (int i = 0; i < static_cast<int>(TrafficCarBlueprints().size()); ++i)
        jobs.push_back({"models/traffic/Car" + std::to_string(i + 1) + ".glb",
                        [i](const std::string& full) { return BuildTrafficCar(i).WriteGlb(full); }});
    // The build function is copied into the job, because the loop's element may be gone by the
    // time the job runs.
    for (auto& nm : LifeModels())
        jobs.push_back({"models/scenery/" + nm.file + ".glb",
                        [b = nm.build](const std::string& full) { return b().WriteGlb(full); }});
    for (auto& nm : SceneryModels())
        jobs.push_back({"models/scenery/" + nm.file + ".glb",
                        [b = nm.build](const std::string& full) { return b().WriteGlb(full); }});
    for (const auto& s : SoundJobs())
        jobs.push_back({s.path, [s](const std::string& full) { return WriteWav(full, s.make()); }});
    jobs.push_back({"world/world.json", [&world](const std::string& full) {
                        std::ofstream f(full);
                        f << world.ToJson().dump(1) << "\n";
                        // The stream tests false if it could not be opened or a write to it
                        // failed, which makes the job count as failed.
                        return static_cast<bool>(f);
                    }});
    // Chunks are numbered from 1, so the last one is included. The jobs copy n, as the loop has
    // moved on when they run.
    for (int n = 1; n <= WorldModel::kChunks; ++n) {
        jobs.push_back(
            {"terrain/Terrain " + std::to_string(n) + ".bin",
             [&world, n](const std::string& full) { return BakeChunkTerrain(world, n).Write(full); }});
        jobs.push_back(
            {"models/roads/chunk_" + std::to_string(n) + ".glb",
             [&world, n](const std::string& full) { return BuildChunkRoads(world, n).WriteGlb(full); }});
        // A job is added only where there is something to write, so the manifest names no extras
        // file for the other chunks.
        if (ChunkHasExtras(world, n))
            jobs.push_back(
                {"models/roads/chunk_" + std::to_string(n) + "_extras.glb",
                 [&world, n](const std::string& full) { return WriteChunkExtras(world, n, full); }});
    }
    jobs.push_back({"models/roads/showroom.glb",
                    [](const std::string& full) { return ShowroomGround().WriteGlb(full); }});
    jobs.push_back({"settings.json", [](const std::string& full) {
                        std::ofstream f(full);
                        f << ew::Settings{}.ToJson() << "\n";
                        return static_cast<bool>(f);
                    }});
    for (const char* font : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
        jobs.push_back({std::string("fonts/") + font, [font](const std::string& full) {
                            // Taken from the system's font folder. With the error code a missing
                            // font makes the job fail, and with it the exit code, instead of
                            // throwing on a worker thread.
                            std::error_code ec;
                            fs::copy_file(std::string("/usr/share/fonts/truetype/dejavu/") + font, full,
                                          fs::copy_options::overwrite_existing, ec);
                            return !ec;
                        }});
    // the models name their pictures as ../../<path>: they live under models/<group>/
    bool ok = RunAll(jobs, out, threads);

    // Templates and scenes: built like editor scripts, with the runtime's objects, in a headless
    // world of their own, and written by the scene writer.
    std::vector<std::string> written;
    {
        // The types are registered and the asset root is set before any builder runs, since the
        // builders create components and load pictures from the folder just filled. The block ends
        // this world before the manifest is written.
        ew::World engineWorld;
        ew::RegisterPlatformTypes();
        ew::RegisterGameTypes();
        ew::Assets::SetRoot(out);
        SceneKit kit(engineWorld, out);
        WriteLifeAssets(kit);
        // The vehicle templates come before the Play and Menu scenes because both take their
        // roots. The pointers are used only inside this block, while the world exists.
        std::vector<ew::GameObject*> vehicles = BuildVehicleTemplates(kit);
        for (int n = 1; n <= WorldModel::kChunks; ++n) BuildChunkScene(kit, world, n);
        BuildPlayScene(kit, world, vehicles);
        BuildMenuScene(kit, world, vehicles);
        // Builders count a problem and carry on, as BuildJunctions does for a junction with the
        // wrong number of approaches. One problem is enough for exit code 1, but the manifest is
        // still written.
        if (kit.errors() > 0) {
            std::fprintf(stderr, "[error] eightway-content: %d problems while building the scenes\n",
                         kit.errors());
            ok = false;
        }
        // These names are put together here rather than reported by the builders, so a template or
        // scene added later needs its own entry to reach the manifest.
        for (const auto& s : PlayerVehicleBlueprints())
            written.push_back("templates/vehicles/" + s.name + ".json");
        for (const std::string& t : TrafficTemplatePaths()) written.push_back(t);
        for (const char* t :
             {"templates/penumpang_kiri.json", "templates/penumpang_kanan.json", "templates/finish.json"})
            written.push_back(t);
        for (auto& c : world.chunks) written.push_back("scenes/" + c.scene + ".scene.json");
        written.push_back("scenes/Play.scene.json");
        written.push_back("scenes/Menu.scene.json");
    }

    // a manifest of every file, sorted, so tests and the game can list what exists
    nlohmann::json manifest;
    std::vector<std::string> files;
    // Every job is listed whether or not it succeeded; a failure shows in the exit code, not in
    // the manifest.
    for (auto& j : jobs) files.push_back(j.path);
    files.insert(files.end(), written.begin(), written.end());
    // Sorting makes the list independent of the order in which the jobs were added above.
    std::sort(files.begin(), files.end());
    manifest["files"] = files;
    manifest["liveries"] = kLiveryCount;
    {
        // The inner block closes the file, so its full size is on disk when the sizes are added up
        // below.
        std::ofstream f(out + "/manifest.json");
        f << manifest.dump(1) << "\n";
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    uintmax_t bytes = 0;
    // Adds up everything in the folder, including what earlier runs left there, while the printed
    // file count is the manifest's entries plus the manifest itself.
    for (auto& e : fs::recursive_directory_iterator(out))
        if (e.is_regular_file()) bytes += e.file_size();
    std::printf("eightway-content: %zu files, %.1f MB in %.2f s (%d threads)\n", files.size() + 1,
                bytes / 1048576.0, secs, threads);
    // Comes after the time was taken and has no effect on the exit code.
    if (!preview.empty()) Previews(out, preview);
    return ok ? 0 : 1;
}
