/*
 * Saves and loads baked terrain files and turns one into data for drawing and for collision.
 * Prepare can start Build on a worker thread ahead of time and Awake collects the result; when
 * nothing was started, Awake runs Build itself. Build works on its arguments and local objects, so
 * the component's own members change only on the threads that call Prepare and Awake. Write and
 * Read must keep the same field order and widths, because the file has no field markers.
 */
#include "world/chunk_terrain.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/data/asset.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/terrain.h"

namespace ew {

namespace {
// Copies the value's raw bytes, so it suits only plain types of fixed width, in the machine's own
// byte order.
template <class T>
void Put(std::ofstream& f, const T& v) {
    f.write(reinterpret_cast<const char*>(&v), sizeof v);
}
template <class T>
bool Get(std::ifstream& f, T& v) {
    return static_cast<bool>(f.read(reinterpret_cast<char*>(&v), sizeof v));
}
}  // namespace

bool ChunkTerrainFile::Write(const std::string& fullPath) const {
    std::ofstream f(fullPath, std::ios::binary);
    if (!f) return false;
    f.write("EWT1", 4);
    Put(f, static_cast<int32_t>(resolution));
    Put(f, size.x), Put(f, size.y), Put(f, size.z);
    std::vector<uint16_t> q(heights.size());
    // Rounds to the nearest 16-bit step: 0.5 becomes 32767.5 + 0.5 = 32768. Clamping first makes a
    // height above 1 end at 65535 instead of overflowing.
    for (size_t i = 0; i < heights.size(); ++i)
        q[i] = static_cast<uint16_t>(std::clamp(heights[i], 0.0f, 1.0f) * 65535.0f + 0.5f);
    f.write(reinterpret_cast<const char*>(q.data()), static_cast<std::streamsize>(q.size() * 2));
    Put(f, static_cast<int32_t>(alphaResolution));
    f.write(reinterpret_cast<const char*>(weights.data()), static_cast<std::streamsize>(weights.size()));
    return static_cast<bool>(f);
}

bool ChunkTerrainFile::Read(const std::string& fullPath, std::string& error) {
    std::ifstream f(fullPath, std::ios::binary);
    if (!f) return error = "cannot open the file", false;
    char magic[4];
    if (!f.read(magic, 4) || std::memcmp(magic, "EWT1", 4) != 0) return error = "not a baked terrain", false;
    int32_t res = 0, ares = 0;
    if (!Get(f, res) || !Get(f, size.x) || !Get(f, size.y) || !Get(f, size.z))
        return error = "short header", false;
    // Checked before allocating, so a damaged header cannot ask for a huge buffer: 4097 x 4097
    // samples of 2 bytes are about 34 MB. The negated comparisons also reject a NaN size.
    if (res < 2 || res > 4097 || !(size.x > 0) || !(size.y > 0) || !(size.z > 0))
        return error = "resolution or size out of range", false;
    std::vector<uint16_t> q(static_cast<size_t>(res) * static_cast<size_t>(res));
    if (!f.read(reinterpret_cast<char*>(q.data()), static_cast<std::streamsize>(q.size() * 2)))
        return error = "the heights are cut short", false;
    if (!Get(f, ares) || ares < 1 || ares > 4096) return error = "bad layer-weight resolution", false;
    weights.resize(static_cast<size_t>(ares) * static_cast<size_t>(ares) * 4);
    if (!f.read(reinterpret_cast<char*>(weights.data()), static_cast<std::streamsize>(weights.size())))
        return error = "the layer weights are cut short", false;
    // Resolutions and heights are stored only once everything has been read, but size and weights
    // may already have changed when an earlier step fails.
    resolution = res;
    alphaResolution = ares;
    heights.resize(q.size());
    for (size_t i = 0; i < q.size(); ++i) heights[i] = q[i] / 65535.0f;
    return true;
}

ChunkTerrain::ChunkTerrain() = default;
// A future from std::async waits in its destructor, so destroying the object during a build blocks
// until the build ends.
ChunkTerrain::~ChunkTerrain() = default;

ChunkTerrain::Built ChunkTerrain::Build(const std::string& heightmap, const std::vector<TerrainLayer>& layers,
                                        const std::string& objectName) {
    ChunkTerrainFile file;
    std::string why;
    Built out;
    out.data = std::make_unique<TerrainData>();
    TerrainData* data = out.data.get();
    data->terrainLayers = layers;
    if (!file.Read(Assets::FullPath(heightmap), why)) {
        // Flat ground where the chunk lies, so the vehicle does not fall out of the world.
        Debug::LogError("ChunkTerrain on '{}': the terrain '{}' cannot be used ({}); the ground is flat",
                        objectName, heightmap, why);
        // Every field is replaced, since the failed Read may have filled some of them. The first
        // of each cell's four weights becomes 255, so the first layer alone covers the ground.
        file.resolution = 33;
        file.size = {5000, 1, 5000};
        file.heights.assign(33 * 33, 0.0f);
        file.alphaResolution = 16;
        file.weights.assign(16 * 16 * 4, 0);
        for (size_t i = 0; i < file.weights.size(); i += 4) file.weights[i] = 255;
    }
    data->SetHeightmapResolution(file.resolution);
    data->SetSize(file.size);
    data->SetHeights(0, 0, file.resolution, file.resolution, file.heights.data());
    int layerCount = static_cast<int>(layers.size());
    if (layerCount > 0) {
        const int ar = file.alphaResolution;
        data->SetAlphamapResolution(ar);
        // The loops use the resolution the data reports, not the requested one, and pick a source
        // cell by integer scaling: with ar 16 and n 32, x 31 reads cell 31 * 16 / 32 = 15.
        const int n = data->alphamapResolution();
        const size_t L = static_cast<size_t>(layerCount);
        std::vector<float> w(static_cast<size_t>(n) * static_cast<size_t>(n) * L,
                             0.0f);  // one block, not a vector per cell
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                int sx = x * ar / n, sy = y * ar / n;
                const uint8_t* c = &file.weights[(static_cast<size_t>(sy) * static_cast<size_t>(ar) +
                                                  static_cast<size_t>(sx)) *
                                                 4];
                float* cell =
                    &w[(static_cast<size_t>(y) * static_cast<size_t>(n) + static_cast<size_t>(x)) * L];
                // The file holds four weights per cell, so layers past the fourth keep the 0 the
                // block was filled with.
                for (int l = 0; l < layerCount && l < 4; ++l) cell[l] = c[l] / 255.0f;
            }
        data->SetAlphamaps(0, 0, n, n, w.data());
    }
    out.heights = std::make_shared<TerrainHeights>();
    out.heights->resolution = file.resolution;
    out.heights->size = file.size;
    out.heights->heights = std::move(file.heights);
    out.heights->Scale();
    return out;
}

bool ChunkTerrain::Prepare(bool wait) {
    if (data_) return true;
    // std::async copies its arguments, so the worker has its own path, layers and name. A later
    // call finds the future valid and starts no second build.
    if (!building_.valid())
        building_ = std::async(std::launch::async, &ChunkTerrain::Build, heightmap, layers,
                               std::string(gameObject()->Name()));
    if (wait) building_.wait();
    return building_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void ChunkTerrain::Awake() {
    if (data_) return;
    // Built by the load when it was prepared (waiting for it if it still runs), else here.
    Built b =
        building_.valid() ? building_.get() : Build(heightmap, layers, std::string(gameObject()->Name()));
    data_ = std::move(b.data);
    // The Terrain gets a plain pointer while data_ keeps ownership, so the data lasts only as long
    // as this component.
    if (auto* terrain = GetComponent<Terrain>()) terrain->terrainData = data_.get();
    if (auto* collider = GetComponent<TerrainCollider>()) collider->terrainData = std::move(b.heights);
}

void ChunkTerrain::Reflect(TypeBuilder<ChunkTerrain>& t) {
    t.Field("heightmap", &ChunkTerrain::heightmap).Field("layers", &ChunkTerrain::layers);
}

}  // namespace ew
