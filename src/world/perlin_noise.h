#pragma once
// Improved Perlin noise (quintic fade) in one, two and three dimensions, plus fractal sums.
// The ground of every chunk and the TerrainGenerator share it.
#include <array>
#include <cstdint>

namespace ew {

// The seeded generator behind the permutation table and the terrain scatter. Our own (a
// 32-bit xorshift-multiply mix) so the same seed gives the same terrain on every platform.
class SeededRandom {
public:
    explicit SeededRandom(int seed = 0) { InitState(seed); }
    void InitState(int seed);
    uint32_t Next();
    int Range(int minInclusive, int maxExclusive);        // integers
    float Range(float minInclusive, float maxInclusive);  // floats
    float Value();                                        // 0 .. 1

private:
    uint64_t state_ = 0;
};

class PerlinNoise {
public:
    explicit PerlinNoise(int seed);

    float Noise1D(float x) const;
    float Noise2D(float x, float y) const;
    float Noise3D(float x, float y, float z) const;

    // Sum over octaves i of Noise(2^i * p / frequency) * amplitude / 2^i.
    float FractalNoise1D(float x, int octaves, float frequency, float amplitude) const;
    float FractalNoise2D(float x, float y, int octaves, float frequency, float amplitude) const;
    float FractalNoise3D(float x, float y, float z, int octaves, float frequency, float amplitude) const;

    const std::array<int, 512>& Permutation() const { return m_perm; }

    static float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
    static float Grad1(int h, float x);
    static float Grad2(int h, float x, float y);
    static float Grad3(int h, float x, float y, float z);

private:
    std::array<int, 512> m_perm{};
};

}  // namespace ew
