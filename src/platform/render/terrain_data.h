#pragma once
// TerrainData: a square height field (heights as fractions of size.y), texture-layer weights
// (alphamaps) and the layers themselves. Heights are indexed [row y = along z][column x].
#include <vector>

#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/data/asset.h"
#include "platform/render/texture2d.h"

namespace ew {

struct TerrainLayer {
    Ref<Texture2D> diffuseTexture;
    Ref<Texture2D> normalMapTexture;
    Vector2 tileSize{15, 15};  // m covered by one repeat of the textures
    Vector2 tileOffset{0, 0};
    static void Reflect(TypeBuilder<TerrainLayer>& t) {
        t.Field("diffuseTexture", &TerrainLayer::diffuseTexture)
            .Field("normalMapTexture", &TerrainLayer::normalMapTexture)
            .Field("tileSize", &TerrainLayer::tileSize)
            .Field("tileOffset", &TerrainLayer::tileOffset);
    }
};

class TerrainData : public Asset {
public:
    TerrainData();

    // Samples per side, forced to 2^n + 1 within 33..4097; resets heights to 0.
    int heightmapResolution() const { return resolution_; }
    void SetHeightmapResolution(int r);
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& s);
    Vector3 heightmapScale() const;  // m per sample in x and z, size.y in y

    // Writes a block of height fractions (clamped to 0..1) with its corner at column xBase, row yBase.
    void SetHeights(int xBase, int yBase, const std::vector<std::vector<float>>& heights);
    void SetHeights(int xBase, int yBase, int width, int height, const float* rowMajor);
    std::vector<std::vector<float>> GetHeights(int xBase, int yBase, int width, int height) const;
    float GetHeight(int x, int y) const;  // m (clamped indices)
    float GetHeightFraction(int x, int y) const;
    // u, v in 0..1 across the terrain.
    float GetInterpolatedHeight(float u, float v) const;  // m
    Vector3 GetInterpolatedNormal(float u, float v) const;
    float GetSteepness(float u, float v) const;  // degrees from flat

    // Texture layers and their weights (alphamapResolution^2 cells x layers, [y][x][layer]).
    std::vector<TerrainLayer> terrainLayers;
    int alphamapResolution() const { return alphaRes_; }
    void SetAlphamapResolution(int r);  // clamped 16..2048; weights reset to layer 0
    int alphamapLayers() const { return static_cast<int>(terrainLayers.size()); }
    void SetAlphamaps(int xBase, int yBase, const std::vector<std::vector<std::vector<float>>>& weights);
    // The same from one flat block of width x height cells, alphamapLayers() weights each.
    void SetAlphamaps(int xBase, int yBase, int width, int height, const float* weights);
    float GetAlphamap(int x, int y, int layer) const;
    int baseMapResolution = 1024;
    int detailResolution = 1024, detailResolutionPerPatch = 32;
    void SetDetailResolution(int res, int perPatch) {
        detailResolution = res, detailResolutionPerPatch = perPatch;
    }

    uint32_t heightsVersion() const { return heightsVersion_; }
    uint32_t alphaVersion() const { return alphaVersion_; }
    const std::vector<float>& rawHeights() const { return heights_; }
    const std::vector<float>& rawAlphamaps() const { return alpha_; }
    int alphaLayerStride() const { return alphaLayers_; }

private:
    void EnsureAlphaLayers();
    int resolution_ = 33;
    Vector3 size_{1000, 600, 1000};
    std::vector<float> heights_;
    int alphaRes_ = 512;
    int alphaLayers_ = 0;
    std::vector<float> alpha_;
    uint32_t heightsVersion_ = 1, alphaVersion_ = 1;
};

}  // namespace ew
