#pragma once
// Texture2D: an RGBA8 picture kept on the CPU (so headless code can read it) and uploaded to GL
// with mipmaps the first time it is drawn, or after Apply(). A trilinear texture reads a single
// mipmap level while the quality level turns trilinear filtering off.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace ew {

class Texture2D : public Texture {
public:
    Texture2D() = default;
    // A blank texture (opaque white); linear = false treats the pixels as sRGB colour data.
    Texture2D(int width, int height, bool mipmaps = true, bool linear = false);
    ~Texture2D() override;

    // Decodes a PNG/JPEG from memory, replacing size and pixels; false (texture unchanged)
    // when the data is not a picture.
    bool LoadImage(const uint8_t* data, size_t size);
    bool LoadImage(const std::vector<uint8_t>& bytes) { return LoadImage(bytes.data(), bytes.size()); }
    // Reads a picture file; false and one log line when missing or broken.
    bool LoadFromFile(const std::string& fullPath);

    Color GetPixel(int x, int y) const;  // clamped; (0,0) is the bottom-left
    void SetPixel(int x, int y, const Color& c);
    void SetPixels32(const std::vector<uint8_t>& rgba);  // width*height*4 bytes, bottom row first
    void Resize(int width, int height);
    // Marks the pixels changed; the GL copy is refreshed before the next draw.
    void Apply(bool updateMipmaps = true);
    // The pixels with their smaller levels made elsewhere (MakeMipChain, on any thread): the
    // upload sends them level by level instead of having GL make them, which software GL does
    // slowly. Replaces size and pixels, marks them changed.
    void SetPixelsAndMips(int width, int height, std::vector<uint8_t> rgba,
                          std::vector<std::vector<uint8_t>> mips);
    // Every level below `rgba` down to 1x1, each texel the mean of the 2x2 above it (of the
    // light, not of the sRGB codes, unless `linear`).
    static std::vector<std::vector<uint8_t>> MakeMipChain(const std::vector<uint8_t>& rgba, int width,
                                                          int height, bool linear);

    // Mean of the light over the picture (sRGB decoded unless `linear`), kept until the pixels change.
    Vector3 MeanLinearColor() const;

    const std::vector<uint8_t>& pixels() const { return pixels_; }  // bottom row first
    bool mipmaps() const { return mipmaps_; }
    bool linear() const { return linear_; }
    void SetLinear(bool linear);

    unsigned GetNativeTexturePtr() const override;  // uploads on first use when a context exists
    // What a first use would make: whether the GL copy is current (never headless), whether the
    // mean is known.
    bool IsUploaded() const;
    bool MeanKnown() const { return meanValid_; }
    // Releases the GL copy (the window calls this for every texture when its context goes).
    void ReleaseGpu();

    static Texture2D* whiteTexture();
    static Texture2D* blackTexture();
    static Texture2D* normalTexture();  // flat normal map (0.5, 0.5, 1)

private:
    std::vector<uint8_t> pixels_;
    std::vector<std::vector<uint8_t>> mips_;  // made by the caller; empty: GL makes them
    bool mipmaps_ = true;
    bool linear_ = false;
    mutable unsigned gl_ = 0;
    mutable unsigned glGeneration_ = 0;
    mutable bool dirty_ = true;
    mutable Vector3 mean_{1, 1, 1};
    mutable bool meanValid_ = false;
};

}  // namespace ew
