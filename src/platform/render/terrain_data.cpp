/*
 * Stores a square grid of heights and a grid of texture-layer weights, each in one flat row-major
 * vector, and answers sampled and interpolated queries on them. Heights stay fractions from 0 to 1
 * and become metres only when a query multiplies by size_.y, so a new size needs no rewrite of the
 * samples. The weight grid stays empty until SetAlphamaps first needs it. Writes that go through
 * raise a version counter, one for heights and one for weights, so a holder of derived data can
 * tell that it is out of date.
 */
#include "platform/render/terrain_data.h"

#include <algorithm>

#include "platform/core/log.h"

namespace ew {

TerrainData::TerrainData() {
    SetHeightmapResolution(33);
}

void TerrainData::SetHeightmapResolution(int r) {
    // Rounds up, not to the nearest: 65 stays 65, while 66 doubles p once more to 128 and gives
    // 129.
    int p = 32;
    while (p + 1 < r && p < 4096) p *= 2;
    resolution_ = p + 1;
    heights_.assign(static_cast<size_t>(resolution_) * resolution_, 0.0f);
    ++heightsVersion_;
}

void TerrainData::SetSize(const Vector3& s) {
    // The floor keeps the sample spacing above zero, since GetInterpolatedNormal divides by it.
    size_ = glm::max(s, Vector3(1e-3f));
    ++heightsVersion_;
}

Vector3 TerrainData::heightmapScale() const {
    // N samples span N - 1 gaps: 1000 m over 33 samples is 1000 / 32 = 31.25 m per step.
    float n = static_cast<float>(resolution_ - 1);
    return {size_.x / n, size_.y, size_.z / n};
}

void TerrainData::SetHeights(int xBase, int yBase, int width, int height, const float* data) {
    if (xBase < 0 || yBase < 0 || xBase + width > resolution_ || yBase + height > resolution_) {
        Debug::LogError(
            "TerrainData: SetHeights block {}x{} at ({}, {}) does not fit a {} map; nothing written", width,
            height, xBase, yBase, resolution_);
        return;
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            heights_[static_cast<size_t>(yBase + y) * resolution_ + xBase + x] =
                Mathf::Clamp01(data[static_cast<size_t>(y) * width + x]);
    ++heightsVersion_;
}

void TerrainData::SetHeights(int xBase, int yBase, const std::vector<std::vector<float>>& h) {
    if (h.empty()) return;
    const int height = static_cast<int>(h.size()), width = static_cast<int>(h[0].size());
    std::vector<float> flat;
    flat.reserve(static_cast<size_t>(width) * height);
    for (auto& row : h) {
        // The flat overload finds a cell at y * width + x, so one row of another length would
        // shift all rows after it. That overload also does the bounds check, the clamp and the
        // version step.
        if (static_cast<int>(row.size()) != width) {
            Debug::LogError("TerrainData: SetHeights rows differ in length; nothing written");
            return;
        }
        flat.insert(flat.end(), row.begin(), row.end());
    }
    SetHeights(xBase, yBase, width, height, flat.data());
}

std::vector<std::vector<float>> TerrainData::GetHeights(int xBase, int yBase, int width, int height) const {
    // The max keeps a negative count from turning into a huge size_t. Cells asked for beyond the
    // map repeat its edge, because GetHeightFraction clamps the indices.
    std::vector<std::vector<float>> out(static_cast<size_t>(std::max(0, height)),
                                        std::vector<float>(static_cast<size_t>(std::max(0, width))));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[static_cast<size_t>(y)][static_cast<size_t>(x)] = GetHeightFraction(xBase + x, yBase + y);
    return out;
}

float TerrainData::GetHeightFraction(int x, int y) const {
    x = std::clamp(x, 0, resolution_ - 1);
    y = std::clamp(y, 0, resolution_ - 1);
    return heights_[static_cast<size_t>(y) * resolution_ + x];
}

float TerrainData::GetHeight(int x, int y) const {
    return GetHeightFraction(x, y) * size_.y;
}

float TerrainData::GetInterpolatedHeight(float u, float v) const {
    const float n = static_cast<float>(resolution_ - 1);
    float fx = Mathf::Clamp01(u) * n, fy = Mathf::Clamp01(v) * n;
    // Stops one short of the last sample so that x + 1 and y + 1 exist. With 33 samples, u = 1
    // gives fx = 32, x = 31 and tx = 1, which is exactly the last sample.
    int x = std::min(static_cast<int>(fx), resolution_ - 2),
        y = std::min(static_cast<int>(fy), resolution_ - 2);
    float tx = fx - static_cast<float>(x), ty = fy - static_cast<float>(y);
    float a = GetHeightFraction(x, y), b = GetHeightFraction(x + 1, y);
    float c = GetHeightFraction(x, y + 1), d = GetHeightFraction(x + 1, y + 1);
    return Mathf::LerpUnclamped(Mathf::LerpUnclamped(a, b, tx), Mathf::LerpUnclamped(c, d, tx), ty) * size_.y;
}

Vector3 TerrainData::GetInterpolatedNormal(float u, float v) const {
    const float n = static_cast<float>(resolution_ - 1);
    const float du = 1.0f / n;
    Vector3 s = heightmapScale();
    float hl = GetInterpolatedHeight(u - du, v), hr = GetInterpolatedHeight(u + du, v);
    float hd = GetInterpolatedHeight(u, v - du), hu = GetInterpolatedHeight(u, v + du);
    // The slope is the height difference between the neighbours on both sides over the two steps
    // between them. A surface that rises along x leans its normal towards -x, hence left minus
    // right: 10 m up over 20 m gives (-0.5, 1, 0) before normalizing.
    return Vec3::Normalized(Vector3((hl - hr) / (2 * s.x), 1, (hd - hu) / (2 * s.z)));
}

float TerrainData::GetSteepness(float u, float v) const {
    return Vec3::Angle(GetInterpolatedNormal(u, v), Vec3::up);
}

void TerrainData::SetAlphamapResolution(int r) {
    alphaRes_ = std::clamp(r, 16, 2048);
    // An empty buffer stands for full weight on layer 0, which GetAlphamap returns without any
    // allocation.
    alpha_.clear();
    alphaLayers_ = 0;
    ++alphaVersion_;
}

void TerrainData::EnsureAlphaLayers() {
    const int layers = std::max(1, alphamapLayers());
    // The layer count is the stride of the buffer, so a changed count rebuilds it and drops the
    // weights set before.
    if (alphaLayers_ == layers && !alpha_.empty()) return;
    alpha_.assign(static_cast<size_t>(alphaRes_) * alphaRes_ * layers, 0.0f);
    // A cell's weights lie side by side, so a step of `layers` lands on layer 0 of each cell.
    for (size_t i = 0; i < alpha_.size(); i += static_cast<size_t>(layers)) alpha_[i] = 1;
    alphaLayers_ = layers;
}

void TerrainData::SetAlphamaps(int xBase, int yBase, const std::vector<std::vector<std::vector<float>>>& w) {
    EnsureAlphaLayers();
    const int h = static_cast<int>(w.size());
    const int wd = h ? static_cast<int>(w[0].size()) : 0;
    if (xBase < 0 || yBase < 0 || xBase + wd > alphaRes_ || yBase + h > alphaRes_) {
        Debug::LogError(
            "TerrainData: SetAlphamaps block {}x{} at ({}, {}) does not fit a {} map; nothing written", wd, h,
            xBase, yBase, alphaRes_);
        return;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < std::min(wd, static_cast<int>(w[static_cast<size_t>(y)].size())); ++x) {
            const auto& cell = w[static_cast<size_t>(y)][static_cast<size_t>(x)];
            float* dst = &alpha_[(static_cast<size_t>(yBase + y) * alphaRes_ + xBase + x) * alphaLayers_];
            for (int l = 0; l < alphaLayers_; ++l)
                dst[l] = l < static_cast<int>(cell.size()) ? cell[static_cast<size_t>(l)] : 0.0f;
        }
    ++alphaVersion_;
}

void TerrainData::SetAlphamaps(int xBase, int yBase, int width, int height, const float* w) {
    EnsureAlphaLayers();
    if (xBase < 0 || yBase < 0 || width < 0 || height < 0 || xBase + width > alphaRes_ ||
        yBase + height > alphaRes_) {
        Debug::LogError(
            "TerrainData: SetAlphamaps block {}x{} at ({}, {}) does not fit a {} map; nothing written", width,
            height, xBase, yBase, alphaRes_);
        return;
    }
    const int layers = alphamapLayers();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float* cell = &w[(static_cast<size_t>(y) * width + x) * layers];
            float* dst = &alpha_[(static_cast<size_t>(yBase + y) * alphaRes_ + xBase + x) * alphaLayers_];
            // The source may have 0 weights per cell while the buffer has at least 1; the test on
            // l then writes 0 without reading the source.
            for (int l = 0; l < alphaLayers_; ++l) dst[l] = l < layers ? cell[l] : 0.0f;
        }
    ++alphaVersion_;
}

float TerrainData::GetAlphamap(int x, int y, int layer) const {
    if (alpha_.empty()) return layer == 0 ? 1.0f : 0.0f;
    if (layer < 0 || layer >= alphaLayers_) return 0;
    x = std::clamp(x, 0, alphaRes_ - 1);
    y = std::clamp(y, 0, alphaRes_ - 1);
    // With 512 cells a side and 4 layers, x = 3, y = 2, layer = 1 is at (2 * 512 + 3) * 4 + 1 =
    // 4109.
    return alpha_[(static_cast<size_t>(y) * alphaRes_ + x) * alphaLayers_ + layer];
}

}  // namespace ew
