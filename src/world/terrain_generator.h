#pragma once
// Builds one square height-field terrain from two layers of fractal noise (rolling ground and
// mountains), paints it with four ground layers by height, slope and facing, and scatters
// objects over it. Runs once per StartCreation.
//
// The generated data is kept as plain arrays (GeneratedTerrain) for the scattering and the
// height-map picture; the created object `terrains` draws it (Terrain) and is solid
// (TerrainCollider).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/data/asset.h"
#include "platform/render/terrain_data.h"
#include "world/perlin_noise.h"

namespace ew {

template <class T>
class TypeBuilder;

struct NoiseData {
    int seed = 3;
    int octaves = 3;
    float frequency = 1200;  // m, wavelength of the first octave
    float amplitude = 0;     // fraction of the terrain height
    static void Reflect(TypeBuilder<NoiseData>& t);
};

struct SplatPrototypeData {
    Ref<Asset> albedo;
    Ref<Asset> normal;
    float tileSize = 10;  // m
    static void Reflect(TypeBuilder<SplatPrototypeData>& t);
};

struct ObjectPrototypeData {
    Ref<GameObject> prefab;
    int initialSlope = 0, finalSlope = 90;  // degrees
    int amount = 0;
    int seed = 0;
    float initialHeight = 0, finalHeight = 1;  // fractions of the terrain height
    bool allowRotate = false;
    bool randomScale = false;
    float minimumScaleRange = 1, maximumScaleRange = 1;
    static void Reflect(TypeBuilder<ObjectPrototypeData>& t);
};

struct TerrainLayerData {
    Ref<Asset> diffuseTexture;
    Ref<Asset> normalMapTexture;
    Vector2 tileSize{10, 10};  // m
};

// What a height-field terrain holds: heights as fractions of size.y, row-major [z][x], and
// the texture weights [y][x][layer].
struct GeneratedTerrain {
    int heightmapResolution = 0;
    Vector3 size{0, 0, 0};
    std::vector<float> heights;
    std::vector<TerrainLayerData> layers;
    int baseMapResolution = 0;
    int alphamapResolution = 0;
    int alphamapLayers = 0;
    std::vector<float> alphamaps;
    int detailResolution = 0, detailResolutionPerPatch = 0;
    float heightmapPixelError = 0;
    float basemapDistance = 0;
    float detailObjectDistance = 0;
    Ref<Asset> materialTemplate;

    float Height01(int x, int z) const;                                     // clamped sample indices
    float HeightAt(int x, int z) const { return Height01(x, z) * size.y; }  // metres
    // Bilinear height in metres at a world point relative to the terrain's corner.
    float SampleHeight(float worldX, float worldZ) const;
    // Surface normal interpolated at normalised coordinates (0..1 across the terrain).
    Vector3 InterpolatedNormal(float u, float v) const;
    float Steepness(float u, float v) const;  // degrees from level
    float Alpha(int x, int y, int layer) const {
        return alphamaps[(static_cast<size_t>(y) * alphamapResolution + x) * alphamapLayers + layer];
    }

private:
    Vector3 SampleNormal(int x, int z) const;
};

// A grey-scale picture, one pixel per height sample, grey level = height fraction.
struct HeightmapPicture {
    int width = 0, height = 0;
    std::vector<float> grey;  // row-major, 0..1
};

class TerrainGenerator : public Behaviour {
public:
    int terrainSize = 3000;  // m
    NoiseData ground, mountain;
    std::vector<SplatPrototypeData> textures;
    std::vector<ObjectPrototypeData> objects;
    Ref<Asset> material;
    int heightMapSize = 513;  // on entry: texture and base map resolution
    int alphaMapSize = 0, baseMapRes = 0, detailMapSize = 0, detailObjectDistance = 0;
    Ref<GameObject> terrains;

    void StartCreation();
    HeightmapPicture GetTerrainHeightmap() const;
    const GeneratedTerrain* terrainData() const { return data_.get(); }
    // What the created terrain draws; kept alive by this generator.
    TerrainData* terrainAsset() const { return asset_.get(); }

    static void Reflect(TypeBuilder<TerrainGenerator>& t);

    // The math of steps 5 and the texture weights, over plain arrays (threads share the rows).
    static void ComputeHeights(const PerlinNoise& groundNoise, const NoiseData& ground,
                               const PerlinNoise& mountainNoise, const NoiseData& mountain, int terrainSize,
                               int resolution, std::vector<float>& out);
    static void ComputeAlphamaps(GeneratedTerrain& t);
    static int ClosestPowerOfTwo(int v);

private:
    void ScatterObjects();
    std::unique_ptr<PerlinNoise> _groundNoise, _mountainNoise;
    std::vector<TerrainLayerData> splatPrototypesData;
    std::vector<int> detailsPrototypesData;  // stays empty: no detail layers
    std::unique_ptr<GeneratedTerrain> data_;
    std::unique_ptr<TerrainData> asset_;
    void BuildTerrainObject();
};

}  // namespace ew
