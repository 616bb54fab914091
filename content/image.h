#pragma once
// An RGBA picture with the drawing the procedural textures need, written as PNG.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace ew::content {

using Rgba = glm::vec4;  // 0..1

class Image {
public:
    Image(int w, int h, Rgba fill = Rgba(0, 0, 0, 1));
    int width() const { return w_; }
    int height() const { return h_; }
    Rgba Get(int x, int y) const;
    void Set(int x, int y, Rgba c);
    void Blend(int x, int y, Rgba c);                       // alpha over
    void FillRect(int x0, int y0, int x1, int y1, Rgba c);  // [x0, x1) x [y0, y1), blended
    void FillCircle(float cx, float cy, float r, Rgba c);
    void VerticalGradient(int y0, int y1, Rgba top, Rgba bottom);
    void Line(float x0, float y0, float x1, float y1, float width, Rgba c);
    // Blocky 5x7 characters (digits, capitals, a few signs) scaled by `scale` pixels.
    void Text(int x, int y, const std::string& s, int scale, Rgba c);
    static int TextWidth(const std::string& s, int scale) { return static_cast<int>(s.size()) * 6 * scale; }
    bool WritePng(const std::string& path) const;
    const std::vector<uint8_t>& bytes() const { return px_; }

private:
    int w_, h_;
    std::vector<uint8_t> px_;
};

// Value noise on a lattice that wraps every `period` cells, so textures tile.
float TileNoise(float x, float y, int period, uint32_t seed);
float TileFbm(float x, float y, int period, int octaves, uint32_t seed);

}  // namespace ew::content
