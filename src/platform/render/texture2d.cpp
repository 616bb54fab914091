/*
 * Keeps an RGBA picture of 8 bits per channel in CPU memory, bottom row first, with an optional
 * ready-made mip chain, and sends it to GL when a caller asks for the texture name. The dirty_
 * flag marks the GL copy as stale, and the next GetNativeTexturePtr call then uploads the whole
 * picture again. SetPixel and SetPixels32 change the CPU copy without setting that flag, so Apply
 * must follow them. A GL name counts only within the context generation that made it. The mean
 * colour is cached apart from this and dropped whenever pixels or their colour space may change.
 */
#include "platform/render/texture2d.h"

#include <epoxy/gl.h>
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/core/log.h"
#include "platform/core/read_file.h"
#include "platform/render/graphics.h"

namespace ew {

namespace {
uint8_t ToByte(float v) {
    // Clamping comes first because casting an out-of-range float to a byte is undefined; the added
    // 0.5 rounds to nearest, so 0.5 becomes 128.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

const std::array<float, 256>& SrgbToLinear() {
    // Built once, on the first call, so that loops over texels look values up instead of calling
    // pow. Byte 128 decodes to about 0.216.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const float c = static_cast<float>(i) / 255.0f;
            t[static_cast<size_t>(i)] = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
        }
        return t;
    }();
    return table;
}

uint8_t LinearToSrgb(float l) {
    const float c = l <= 0.0031308f ? l * 12.92f : 1.055f * std::pow(l, 1.0f / 2.4f) - 0.055f;
    return ToByte(c);
}

std::unique_ptr<Texture2D> MakeSolid(uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool linear) {
    auto t = std::make_unique<Texture2D>(4, 4, false, linear);
    // The byte count has to match the 4x4 texture, or SetPixels32 refuses it.
    std::vector<uint8_t> px(4 * 4 * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = a;
    t->SetPixels32(px);
    t->Apply();
    return t;
}
}  // namespace

Texture2D::Texture2D(int width, int height, bool mipmaps, bool linear) : mipmaps_(mipmaps), linear_(linear) {
    Resize(width, height);
    std::fill(pixels_.begin(), pixels_.end(), uint8_t{255});
}

Texture2D::~Texture2D() {
    ReleaseGpu();
}

void Texture2D::ReleaseGpu() {
    // A name from an earlier context must not be deleted here, as the same number may now belong
    // to another texture. The CPU pixels stay, so the next GetNativeTexturePtr call can upload
    // them again.
    if (gl_ && !Graphics::IsHeadless() && glGeneration_ == Graphics::ContextGeneration())
        glDeleteTextures(1, &gl_);
    gl_ = 0;
    dirty_ = true;
}

bool Texture2D::LoadImage(const uint8_t* data, size_t size) {
    meanValid_ = false;
    // stb_image takes the length as an int, hence the upper limit.
    if (!data || size == 0 || size > 0x7fffffff) return false;
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, so a row is w * 4 bytes.
    // When decoding fails, the old size and pixels remain.
    stbi_uc* img = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!img) return false;
    width_ = w;
    height_ = h;
    pixels_.resize(static_cast<size_t>(w) * h * 4);
    const size_t row = static_cast<size_t>(w) * 4;
    // Files store the top row first; GL and GetPixel want the bottom row first.
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels_.data() + static_cast<size_t>(y) * row, img + static_cast<size_t>(h - 1 - y) * row,
                    row);
    stbi_image_free(img);
    Apply();
    return true;
}

bool Texture2D::LoadFromFile(const std::string& fullPath) {
    auto bytes = ReadFileBytes(fullPath);
    if (!bytes) {
        Debug::LogError("Texture2D: cannot open picture \"{}\"", fullPath);
        return false;
    }
    if (!LoadImage(*bytes)) {
        Debug::LogError("Texture2D: \"{}\" is not a readable picture ({})", fullPath,
                        stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return false;
    }
    return true;
}

// Coordinates outside the picture read the nearest edge texel, whereas SetPixel ignores them. The
// result is the stored bytes over 255, with no sRGB decoding.
Color Texture2D::GetPixel(int x, int y) const {
    if (pixels_.empty()) return Color::white();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    meanValid_ = false;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a);
}

void Texture2D::SetPixels32(const std::vector<uint8_t>& rgba) {
    meanValid_ = false;
    if (rgba.size() != pixels_.size()) {
        Debug::LogError("Texture2D: SetPixels32 got {} bytes for a {}x{} texture", rgba.size(), width_,
                        height_);
        return;
    }
    pixels_ = rgba;
    // These levels were made from the previous pixels.
    mips_.clear();
}

void Texture2D::SetPixelsAndMips(int width, int height, std::vector<uint8_t> rgba,
                                 std::vector<std::vector<uint8_t>> mips) {
    meanValid_ = false;
    // The levels in `mips` must halve as in MakeMipChain, because GetNativeTexturePtr works out
    // each level's size from the base size alone.
    if (width < 1 || height < 1 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        Debug::LogError("Texture2D: SetPixelsAndMips got {} bytes for a {}x{} texture", rgba.size(), width,
                        height);
        return;
    }
    width_ = width, height_ = height;
    pixels_ = std::move(rgba);
    mips_ = std::move(mips);
    dirty_ = true;
}

Vector3 Texture2D::MeanLinearColor() const {
    if (meanValid_) return mean_;
    const int w = width(), h = height();
    // White is the answer when there are no usable pixels; it is not cached.
    if (w < 1 || h < 1 || pixels_.size() != static_cast<size_t>(w) * h * 4) return Vector3(1, 1, 1);
    const std::array<float, 256>& lin = SrgbToLinear();
    double sum[3] = {0, 0, 0};
    for (size_t i = 0; i < pixels_.size(); i += 4)
        for (size_t c = 0; c < 3; ++c) sum[c] += linear_ ? pixels_[i + c] / 255.0 : lin[pixels_[i + c]];
    const double n = static_cast<double>(w) * h;
    mean_ = Vector3(static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n),
                    static_cast<float>(sum[2] / n));
    meanValid_ = true;
    return mean_;
}

std::vector<std::vector<uint8_t>> Texture2D::MakeMipChain(const std::vector<uint8_t>& rgba, int width,
                                                          int height, bool linear) {
    // The base level is not part of the result: 8x2 yields 4x1, 2x1 and 1x1, and a 1x1 picture
    // yields an empty chain.
    std::vector<std::vector<uint8_t>> chain;
    if (width < 1 || height < 1 || rgba.size() != static_cast<size_t>(width) * height * 4) return chain;
    const std::array<float, 256>& lin = SrgbToLinear();
    const std::vector<uint8_t>* above = &rgba;
    int w = width, h = height;
    while (w > 1 || h > 1) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        std::vector<uint8_t> level(static_cast<size_t>(nw) * nh * 4);
        const uint8_t* src = above->data();
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x) {
                // An odd or 1-texel side folds onto its last texel.
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                // When h is 1 both rows are row 0, so each texel counts twice and the mean still
                // holds.
                const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
                const uint8_t* p[4] = {src + (static_cast<size_t>(y0) * w + x0) * 4,
                                       src + (static_cast<size_t>(y0) * w + x1) * 4,
                                       src + (static_cast<size_t>(y1) * w + x0) * 4,
                                       src + (static_cast<size_t>(y1) * w + x1) * 4};
                uint8_t* out = &level[(static_cast<size_t>(y) * nw + x) * 4];
                for (int c = 0; c < 4; ++c) {
                    if (linear || c == 3) {
                        // Alpha and linear data average as plain bytes, and the 2 rounds to
                        // nearest: 0, 0, 0, 255 gives 257 / 4 = 64.
                        out[c] = static_cast<uint8_t>((p[0][c] + p[1][c] + p[2][c] + p[3][c] + 2) / 4);
                    } else {
                        // The same four bytes as sRGB colour average to 0.25 in linear light,
                        // which encodes to 137; averaging the bytes would darken the smaller
                        // levels.
                        const float l = (lin[p[0][c]] + lin[p[1][c]] + lin[p[2][c]] + lin[p[3][c]]) * 0.25f;
                        out[c] = LinearToSrgb(l);
                    }
                }
            }
        chain.push_back(std::move(level));
        // Set again after each push_back, which may move the vectors and leave an older pointer
        // dangling.
        above = &chain.back();
        w = nw, h = nh;
    }
    return chain;
}

void Texture2D::Resize(int width, int height) {
    meanValid_ = false;
    // A side of at least 1 keeps the clamp ranges in GetPixel valid. Old contents are not kept;
    // the new picture is opaque white.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 255);
    mips_.clear();
    dirty_ = true;
}

void Texture2D::Apply(bool updateMipmaps) {
    meanValid_ = false;
    // This can only switch mipmaps off: after Apply(false), a later Apply(true) does not bring
    // them back.
    mipmaps_ = mipmaps_ && updateMipmaps;
    mips_.clear();  // the pixels may have changed under them
    dirty_ = true;
}

void Texture2D::SetLinear(bool linear) {
    meanValid_ = false;
    // The GL format is chosen at upload, so a change of colour space drops the GL copy and lets
    // the next use send it in the other format.
    if (linear != linear_) ReleaseGpu();
    linear_ = linear;
}

bool Texture2D::IsUploaded() const {
    // Answers without starting an upload, unlike GetNativeTexturePtr.
    return gl_ && !dirty_ && glGeneration_ == Graphics::ContextGeneration() && !Graphics::IsHeadless();
}

unsigned Texture2D::GetNativeTexturePtr() const {
    if (Graphics::IsHeadless()) return 0;
    // Forgets a name from an earlier context without deleting it, then falls through to a full
    // upload. An upload leaves the texture bound to the active unit; the early return below binds
    // nothing.
    if (gl_ && glGeneration_ != Graphics::ContextGeneration()) gl_ = 0, dirty_ = true;
    if (!dirty_ && gl_) return gl_;
    if (!gl_) {
        glGenTextures(1, &gl_);
        glGeneration_ = Graphics::ContextGeneration();
    }
    glBindTexture(GL_TEXTURE_2D, gl_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, linear_ ? GL_RGBA8 : GL_SRGB8_ALPHA8, width_, height_, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels_.data());
    const bool mips = mipmaps_ && filterMode != FilterMode::Point;
    if (mips && !mips_.empty()) {
        int w = width_, h = height_;
        for (size_t i = 0; i < mips_.size(); ++i) {
            w = std::max(1, w / 2), h = std::max(1, h / 2);
            // Entry i is GL level i + 1, since pixels_ is level 0.
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), linear_ ? GL_RGBA8 : GL_SRGB8_ALPHA8, w, h,
                         0, GL_RGBA, GL_UNSIGNED_BYTE, mips_[i].data());
        }
        // Ends the chain at the last level supplied, so a chain that stops before 1x1 still counts
        // as complete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(mips_.size()));
    } else if (mips) {
        // Back to GL's default, because an earlier upload under this name may have set a lower
        // limit, and glGenerateMipmap stops at that limit.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    // GL's default minifying filter expects mipmaps, so a texture without them needs one of the
    // plain filters to be complete. The filter and wrap modes are read only during an upload;
    // changing them later has no effect until the texture is dirty again.
    GLint minF =
        filterMode == FilterMode::Point ? GL_NEAREST
        : mips ? (filterMode == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
               : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR);
    GLint wrap = wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    dirty_ = false;
    return gl_;
}

Texture2D* Texture2D::whiteTexture() {
    // One shared instance, made on first use and owned here; callers must not delete it, and a
    // change to its pixels would reach every user.
    static std::unique_ptr<Texture2D> t = MakeSolid(255, 255, 255, 255, false);
    return t.get();
}
Texture2D* Texture2D::blackTexture() {
    static std::unique_ptr<Texture2D> t = MakeSolid(0, 0, 0, 255, false);
    return t.get();
}
Texture2D* Texture2D::normalTexture() {
    // The bytes decode to roughly (0, 0, 1), a normal pointing straight out of the surface. It is
    // linear because these are directions, which sRGB decoding would bend.
    static std::unique_ptr<Texture2D> t = MakeSolid(128, 128, 255, 255, true);
    return t.get();
}

}  // namespace ew
