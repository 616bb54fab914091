#pragma once
// Texture: the common base of Texture2D and RenderTexture.
#include "platform/data/asset.h"

namespace ew {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture : public Asset {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    // GL texture name; 0 when headless or not uploaded yet.
    virtual unsigned GetNativeTexturePtr() const = 0;

    FilterMode filterMode = FilterMode::Trilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

protected:
    int width_ = 0;
    int height_ = 0;
};

}  // namespace ew
