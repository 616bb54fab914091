/*
 * Turns two sets of noise settings into a finished terrain. StartCreation fills a GeneratedTerrain
 * with heights, derives texture weights from them, builds the drawn and solid object and then
 * places objects on it. The order matters: the weights read the heights, and BuildTerrainObject
 * and ScatterObjects read data_, the latter also the object held in terrains. Heights are stored
 * as fractions and become metres when multiplied by size.y. The two heavy loops are shared between
 * threads by rows, and a row writes only its own part of the output, so no locks are needed.
 */
#include "world/terrain_generator.h"

#include <algorithm>
#include <cmath>

#include "platform/app/quality_settings.h"
#include "platform/core/log.h"
#include "platform/core/parallel_for.h"
#include "platform/core/reflect.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/material.h"
#include "platform/render/terrain.h"

namespace ew {

namespace {

// Sets size.y and also scales the height limits in ScatterObjects, so both must keep using this
// one constant.
constexpr float kTerrainHeight = 300;  // m, the height a fraction of 1 stands for

// Runs fn(begin, end) over [0, n) split across the machine's cores, a block of rows each.
template <class F>
void ParallelRows(int n, F&& fn) {
    // A thread is added only for each 16 full rows, so small grids stay on one thread; 513 rows
    // allow at most 32.
    const int threads = std::min(HardwareThreads(), std::max(1, n / 16));
    // Rounding up makes the blocks cover every row: 513 rows on 8 threads give blocks of 65, the
    // last one holding 58.
    const size_t block = static_cast<size_t>((n + threads - 1) / threads);
    ParallelFor(static_cast<size_t>(n), threads, block,
                [&fn](size_t b, size_t e) { fn(static_cast<int>(b), static_cast<int>(e)); });
}

}  // namespace

// ---- GeneratedTerrain ----

float GeneratedTerrain::Height01(int x, int z) const {
    int r = heightmapResolution;
    if (r <= 0) return 0;
    // Indices past the border read the edge sample, which lets SampleNormal ask for neighbours at
    // -1 or r without leaving the array.
    x = std::clamp(x, 0, r - 1);
    z = std::clamp(z, 0, r - 1);
    return heights[static_cast<size_t>(z) * r + x];
}

// Finds the grid cell around the point and blends its four corners, first along x, then along z.
// Points outside the terrain take the height of the nearest edge, and a grid with no cells or no
// extent gives 0.
float GeneratedTerrain::SampleHeight(float worldX, float worldZ) const {
    int r = heightmapResolution;
    if (r < 2 || size.x <= 0 || size.z <= 0) return 0;
    float fx = std::clamp(worldX / size.x, 0.0f, 1.0f) * (r - 1);
    float fz = std::clamp(worldZ / size.z, 0.0f, 1.0f) * (r - 1);
    // The cell index stops at r - 2 so that a right-hand neighbour exists. At the far edge with r
    // = 513, fx is 512, x0 becomes 511 and tx is 1, which yields the last sample exactly.
    int x0 = std::min(static_cast<int>(fx), r - 2), z0 = std::min(static_cast<int>(fz), r - 2);
    float tx = fx - x0, tz = fz - z0;
    float a = Mathf::LerpUnclamped(Height01(x0, z0), Height01(x0 + 1, z0), tx);
    float b = Mathf::LerpUnclamped(Height01(x0, z0 + 1), Height01(x0 + 1, z0 + 1), tx);
    return Mathf::LerpUnclamped(a, b, tz) * size.y;
}

// Takes the slope along each axis from the two neighbours, in metres per metre, and builds the
// upward normal from it: ground that rises towards +x leans the normal towards -x. It divides by r
// - 1, so callers must make sure r is at least 2.
Vector3 GeneratedTerrain::SampleNormal(int x, int z) const {
    int r = heightmapResolution;
    float cellX = size.x / static_cast<float>(r - 1), cellZ = size.z / static_cast<float>(r - 1);
    float dhdx = (HeightAt(x + 1, z) - HeightAt(x - 1, z)) / (2 * cellX);
    float dhdz = (HeightAt(x, z + 1) - HeightAt(x, z - 1)) / (2 * cellZ);
    return Vec3::Normalized(Vector3(-dhdx, 1, -dhdz));
}

Vector3 GeneratedTerrain::InterpolatedNormal(float u, float v) const {
    int r = heightmapResolution;
    if (r < 2) return Vec3::up;
    float fx = std::clamp(u, 0.0f, 1.0f) * (r - 1), fz = std::clamp(v, 0.0f, 1.0f) * (r - 1);
    int x0 = std::min(static_cast<int>(fx), r - 2), z0 = std::min(static_cast<int>(fz), r - 2);
    float tx = fx - x0, tz = fz - z0;
    Vector3 a = Vec3::LerpUnclamped(SampleNormal(x0, z0), SampleNormal(x0 + 1, z0), tx);
    Vector3 b = Vec3::LerpUnclamped(SampleNormal(x0, z0 + 1), SampleNormal(x0 + 1, z0 + 1), tx);
    // Blending unit vectors shortens them, so the result is normalised again; Steepness and the
    // slope weights take n.y as a cosine.
    return Vec3::Normalized(Vec3::LerpUnclamped(a, b, tz));
}

float GeneratedTerrain::Steepness(float u, float v) const {
    Vector3 n = InterpolatedNormal(u, v);
    // The y part of a unit normal is the cosine of its angle from straight up, so 0.5 means 60
    // degrees. The clamp keeps a rounding error just above 1 from turning acos into NaN.
    return std::acos(std::clamp(n.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

// ---- TerrainGenerator ----

int TerrainGenerator::ClosestPowerOfTwo(int v) {
    // Anything up to 1, negative values included, gives 1.
    if (v <= 1) return 1;
    int lo = 1;
    while (lo * 2 <= v) lo *= 2;
    int hi = lo * 2;
    // Picks the nearer of the two powers around v, the lower one on a tie: 1500 lies 476 above
    // 1024 and 548 below 2048, so it gives 1024, and 3 gives 2.
    return (v - lo) <= (hi - v) ? lo : hi;
}

void TerrainGenerator::ComputeHeights(const PerlinNoise& groundNoise, const NoiseData& g,
                                      const PerlinNoise& mountainNoise, const NoiseData& m, int terrainSize,
                                      int resolution, std::vector<float>& out) {
    out.assign(static_cast<size_t>(resolution) * resolution, 0.0f);
    // The integer division drops the remainder: 3000 m over 1025 samples gives a step of 2. An
    // empty grid gives 0 instead of dividing by zero.
    const int s = resolution > 0 ? terrainSize / resolution : 0;  // whole metres per step
    ParallelRows(resolution, [&](int j0, int j1) {
        for (int j = j0; j < j1; ++j) {
            float wz = static_cast<float>(s * (j + resolution - 1));
            for (int i = 0; i < resolution; ++i) {
                float wx = static_cast<float>(s * (i + resolution - 1));
                // Mountain noise below zero is cut off, so mountains can only raise the ground,
                // while ground noise may also lower it. The 0.1 added below is a base level of 30
                // m that leaves room for dips: 0.2 of mountain and -0.05 of ground give 0.25, or
                // 75 m.
                float hm =
                    std::max(0.0f, mountainNoise.FractalNoise2D(wx, wz, m.octaves, m.frequency, m.amplitude));
                float hg = groundNoise.FractalNoise2D(wx, wz, g.octaves, g.frequency, g.amplitude);
                // A height field holds fractions 0..1 of its height.
                out[static_cast<size_t>(j) * resolution + i] = std::clamp(hm + hg + 0.1f, 0.0f, 1.0f);
            }
        }
    });
}

// Needs the heights, the size and at least 4 layers in place, since four weights are written per
// cell; StartCreation checks the layer count. Layers past the fourth keep weight 0, and the
// weights of a cell add up to 1.
void TerrainGenerator::ComputeAlphamaps(GeneratedTerrain& t) {
    const int res = t.alphamapResolution;
    const int layers = t.alphamapLayers;
    const int R = t.heightmapResolution;
    t.alphamaps.assign(static_cast<size_t>(res) * res * layers, 0.0f);
    const float Rf = static_cast<float>(R);
    // NOLINTNEXTLINE(bugprone-integer-division): whole cells, as tuned
    const float slopeScale = static_cast<float>(R / 5);
    ParallelRows(res, [&](int y0, int y1) {
        std::vector<float> w(layers);
        for (int y = y0; y < y1; ++y) {
            float v = static_cast<float>(y) / static_cast<float>(res);
            for (int x = 0; x < res; ++x) {
                float u = static_cast<float>(x) / static_cast<float>(res);
                // This height is in metres, not a fraction, and the two weights below that use it
                // depend on that. A rounded index past the last sample is clamped by HeightAt.
                float h = t.HeightAt(Mathf::RoundToInt(u * Rf), Mathf::RoundToInt(v * Rf));
                Vector3 n = t.InterpolatedNormal(u, v);
                float s = std::acos(std::clamp(n.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
                std::fill(w.begin(), w.end(), 0.0f);
                // Multiplying by the resolution makes this almost a switch: with 1025 samples, a
                // lean of 0.001 towards +x already gives the full weight, and a lean the other way
                // gives none.
                w[0] = Mathf::Clamp01(n.x * Rf);
                w[1] = Mathf::Clamp01(Rf - h);
                // Full on level ground and fading with the square of the slope. With 1025 samples
                // slopeScale is 205, so 10 degrees leaves about 0.51 and the weight is gone from
                // about 14.3 degrees.
                w[2] = 1.0f - Mathf::Clamp01(s * s / slopeScale);
                // Not limited to 1, so on high ground facing +z this layer outweighs the others.
                // At 30 m with a normal of (0, 0.995, 0.1) and 1025 samples the weights are 0, 1,
                // 0.84 and 3, which become shares of 0, 0.21, 0.17 and 0.62.
                w[3] = h * Mathf::Clamp01(n.z);
                float sum = 0;
                for (float a : w) sum += a;
                float* cell = &t.alphamaps[(static_cast<size_t>(y) * res + x) * layers];
                if (sum <= 0) {
                    cell[0] = 1;  // nothing claimed the cell: show the first layer, never black
                    continue;
                }
                for (int l = 0; l < layers; ++l) cell[l] = w[l] / sum;
            }
        }
    });
}

void TerrainGenerator::StartCreation() {
    // ComputeAlphamaps writes four weights without checking, so fewer textures stop the run here,
    // before any member has changed.
    if (textures.size() < 4) {
        Debug::LogWarning("It includes minimum 4 textures for ground");
        return;
    }
    _groundNoise = std::make_unique<PerlinNoise>(ground.seed);
    _mountainNoise = std::make_unique<PerlinNoise>(mountain.seed);

    // The entry value must be copied before the next line overwrites it. With the defaults the
    // texture maps get 513, and heightMapSize becomes 1024 + 1 = 1025.
    alphaMapSize = baseMapRes = heightMapSize;
    heightMapSize = ClosestPowerOfTwo(terrainSize / 2) + 1;
    detailMapSize = terrainSize / 2;
    detailObjectDistance = QualitySettings::GetQualityLevel() * 30;

    splatPrototypesData.clear();
    for (const auto& tex : textures)
        splatPrototypesData.push_back({tex.albedo, tex.normal, Vector2(tex.tileSize, tex.tileSize)});

    auto d = std::make_unique<GeneratedTerrain>();
    d->heightmapResolution = heightMapSize;
    d->size = Vector3(static_cast<float>(terrainSize), kTerrainHeight, static_cast<float>(terrainSize));
    d->layers = splatPrototypesData;
    d->baseMapResolution = std::clamp(baseMapRes, 16, 2048);
    ComputeHeights(*_groundNoise, ground, *_mountainNoise, mountain, terrainSize, heightMapSize, d->heights);
    d->alphamapResolution = std::clamp(alphaMapSize, 16, 2048);
    d->alphamapLayers = static_cast<int>(d->layers.size());
    ComputeAlphamaps(*d);
    d->detailResolution = 1024;
    d->detailResolutionPerPatch = 32;
    d->heightmapPixelError = 5;
    d->basemapDistance = 1000;
    d->detailObjectDistance = static_cast<float>(detailObjectDistance);
    if (material) d->materialTemplate = material;
    // From here on d is empty; the two steps below reach the terrain through data_.
    data_ = std::move(d);

    BuildTerrainObject();

    if (!objects.empty()) ScatterObjects();
    splatPrototypesData.clear();
    detailsPrototypesData.clear();
}

// The object at the origin that draws the generated ground and that vehicles stand on.
void TerrainGenerator::BuildTerrainObject() {
    const GeneratedTerrain& g = *data_;
    asset_ = std::make_unique<TerrainData>();
    TerrainData& d = *asset_;
    d.SetName("Generated Terrain");
    d.SetHeightmapResolution(g.heightmapResolution);
    d.SetSize(g.size);
    // Read back because the asset may settle on another size than requested. A 40 m terrain asks
    // for 17 samples per side, below the minimum of 33, and so takes the resampling branch.
    const int r = d.heightmapResolution();
    if (r == g.heightmapResolution) {
        d.SetHeights(0, 0, r, r, g.heights.data());
    } else {
        // The drawn height field has 33..4097 samples per side; other sizes are resampled.
        std::vector<float> h(static_cast<size_t>(r) * r);
        // SampleHeight works in metres both ways, so indices are turned into positions and the
        // result is divided by size.y to get a fraction again. Dividing by r - 1 puts the last
        // sample on the far edge.
        for (int z = 0; z < r; ++z)
            for (int x = 0; x < r; ++x)
                h[static_cast<size_t>(z) * r + x] = g.SampleHeight(g.size.x * x / static_cast<float>(r - 1),
                                                                   g.size.z * z / static_cast<float>(r - 1)) /
                                                    g.size.y;
        d.SetHeights(0, 0, r, r, h.data());
    }
    for (const TerrainLayerData& l : g.layers) {
        TerrainLayer layer;
        // The cast gives null when the asset is missing or is not a Texture2D; the layer is added
        // all the same, so layer indices still match the weights.
        layer.diffuseTexture = dynamic_cast<Texture2D*>(l.diffuseTexture.get());
        layer.normalMapTexture = dynamic_cast<Texture2D*>(l.normalMapTexture.get());
        layer.tileSize = l.tileSize;
        d.terrainLayers.push_back(layer);
    }
    d.baseMapResolution = g.baseMapResolution;
    d.SetDetailResolution(g.detailResolution, g.detailResolutionPerPatch);
    d.SetAlphamapResolution(g.alphamapResolution);
    const int ar = d.alphamapResolution(), layers = g.alphamapLayers;
    std::vector<std::vector<std::vector<float>>> w(static_cast<size_t>(ar),
                                                   std::vector<std::vector<float>>(static_cast<size_t>(ar)));
    // Weights are copied cell by cell without resampling, and Alpha does not check its indices, so
    // ar must not exceed g.alphamapResolution.
    for (int y = 0; y < ar; ++y)
        for (int x = 0; x < ar; ++x) {
            auto& cell = w[static_cast<size_t>(y)][static_cast<size_t>(x)];
            cell.resize(static_cast<size_t>(layers));
            for (int l = 0; l < layers; ++l) cell[static_cast<size_t>(l)] = g.Alpha(x, y, l);
        }
    d.SetAlphamaps(0, 0, w);

    auto* go = new GameObject("Terrain");
    go->transform()->SetPositionAndRotation(Vec3::zero, Quat::identity);
    auto* drawn = go->AddComponent<Terrain>();
    // Ownership stays with asset_, which has to live as long as this object draws from it.
    drawn->terrainData = asset_.get();
    drawn->heightmapPixelError = g.heightmapPixelError;
    drawn->basemapDistance = g.basemapDistance;
    drawn->detailObjectDistance = g.detailObjectDistance;
    if (g.materialTemplate) drawn->materialTemplate = dynamic_cast<Material*>(g.materialTemplate.get());
    // The collider gets the generated heights, not the resampled ones, so the solid ground matches
    // what ScatterObjects samples.
    go->AddComponent<TerrainCollider>()->SetHeights(g.heightmapResolution, g.size, g.heights);
    terrains = go;
}

void TerrainGenerator::ScatterObjects() {
    const GeneratedTerrain& t = *data_;
    World* world = World::Current();
    Transform* parent = terrains->transform();
    Vector3 origin = parent->Position();
    SeededRandom rng;
    for (const auto& o : objects) {
        if (!o.prefab) {
            Debug::LogWarning("TerrainGenerator: an object record has no template; skipped");
            continue;
        }
        // Seeding per record keeps its placement independent of the other records. Within a record
        // the order of the random draws matters: adding or moving one shifts everything placed
        // after it.
        rng.InitState(o.seed);
        // The amount counts attempts, not copies: a spot that fails the limits below is dropped
        // without a retry.
        for (int k = 0; k < o.amount; ++k) {
            float x = rng.Range(0.0f, t.size.x);
            float z = rng.Range(0.0f, t.size.z);
            // A ray straight down from the terrain's length always meets a height field of at
            // most 300 m inside its extent; the hit is the sampled surface.
            float rayTop = t.size.z;
            float hy = t.SampleHeight(x, z);
            if (rayTop < hy) continue;
            Vector3 point = origin + Vector3(x, hy, z);
            Vector3 normal = t.InterpolatedNormal(x / t.size.x, z / t.size.z);
            Quaternion rot = o.allowRotate ? Quat::FromToRotation(Vec3::up, normal)
                                           : Quat::Euler(0.0f, static_cast<float>(rng.Range(0, 360)), 0.0f);
            float angle = Quat::Angle(rot, Quat::identity);
            // Both limits are exclusive. With 0.1 and 0.5 the object must stand above 30 m and
            // below 150 m, and an initialHeight of 0 still rejects ground at exactly 0 m.
            bool heightOk =
                point.y > o.initialHeight * kTerrainHeight && point.y < o.finalHeight * kTerrainHeight;
            bool slopeOk =
                angle > static_cast<float>(o.initialSlope) && angle < static_cast<float>(o.finalSlope);
            if (!heightOk || !slopeOk) continue;
            GameObject* copy = world->Instantiate(o.prefab.get(), point, rot, parent);
            if (o.randomScale) {
                // Each axis draws its own factor, so copies may be stretched as well as resized.
                float sx = rng.Range(o.minimumScaleRange, o.maximumScaleRange);
                float sy = rng.Range(o.minimumScaleRange, o.maximumScaleRange);
                float sz = rng.Range(o.minimumScaleRange, o.maximumScaleRange);
                copy->transform()->SetLocalScale(Vector3(sx, sy, sz));
            } else {
                copy->transform()->SetLocalScale(Vec3::one);
            }
        }
    }
}

HeightmapPicture TerrainGenerator::GetTerrainHeightmap() const {
    HeightmapPicture p;
    // Before the first successful StartCreation the picture is empty, 0 by 0. Afterwards it holds
    // its own copy of the heights, so a later run does not change it.
    if (!data_) return p;
    p.width = p.height = data_->heightmapResolution;
    p.grey = data_->heights;
    return p;
}

// ---- registration ----

void NoiseData::Reflect(TypeBuilder<NoiseData>& t) {
    t.Field("seed", &NoiseData::seed)
        .Field("octaves", &NoiseData::octaves)
        .Field("frequency", &NoiseData::frequency)
        .Field("amplitude", &NoiseData::amplitude);
}

void SplatPrototypeData::Reflect(TypeBuilder<SplatPrototypeData>& t) {
    t.Field("albedo", &SplatPrototypeData::albedo)
        .Field("normal", &SplatPrototypeData::normal)
        .Field("tileSize", &SplatPrototypeData::tileSize);
}

void ObjectPrototypeData::Reflect(TypeBuilder<ObjectPrototypeData>& t) {
    t.Field("prefab", &ObjectPrototypeData::prefab)
        .Field("initialSlope", &ObjectPrototypeData::initialSlope)
        .Field("finalSlope", &ObjectPrototypeData::finalSlope)
        .Field("amount", &ObjectPrototypeData::amount)
        .Field("seed", &ObjectPrototypeData::seed)
        .Field("initialHeight", &ObjectPrototypeData::initialHeight)
        .Field("finalHeight", &ObjectPrototypeData::finalHeight)
        .Field("allowRotate", &ObjectPrototypeData::allowRotate)
        .Field("randomScale", &ObjectPrototypeData::randomScale)
        .Field("minimumScaleRange", &ObjectPrototypeData::minimumScaleRange)
        .Field("maximumScaleRange", &ObjectPrototypeData::maximumScaleRange);
}

void TerrainGenerator::Reflect(TypeBuilder<TerrainGenerator>& t) {
    // The other sizes, such as alphaMapSize and detailMapSize, are not registered; StartCreation
    // works them out on each run.
    t.Field("terrainSize", &TerrainGenerator::terrainSize)
        .Field("ground", &TerrainGenerator::ground)
        .Field("mountain", &TerrainGenerator::mountain)
        .Field("textures", &TerrainGenerator::textures)
        .Field("objects", &TerrainGenerator::objects)
        .Field("material", &TerrainGenerator::material)
        .Field("heightMapSize", &TerrainGenerator::heightMapSize)
        .Field("terrains", &TerrainGenerator::terrains)
        .Method("StartCreation", &TerrainGenerator::StartCreation);
}

}  // namespace ew
