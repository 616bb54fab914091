#pragma once
// RenderTexture: a colour + depth target a camera renders into (the map view, mirrors). Shown
// by the UI through GetNativeTexturePtr(). Headless it keeps its size and never allocates GL.
#include "platform/render/texture.h"

namespace ew {

class RenderTexture : public Texture {
public:
    RenderTexture() = default;
    RenderTexture(int width, int height, int depthBits = 24);
    ~RenderTexture() override;

    void SetSize(int width, int height);  // releases the GL objects; the next use recreates them
    int depth() const { return depthBits_; }

    bool Create();  // allocates now (false headless)
    void Release();
    bool IsCreated() const { return fbo_ != 0; }

    unsigned GetNativeTexturePtr() const override;  // colour texture; 0 headless
    unsigned framebuffer();                         // creates on demand; 0 headless

private:
    int depthBits_ = 24;
    unsigned fbo_ = 0, color_ = 0, depthRb_ = 0;
    unsigned generation_ = 0;
};

}  // namespace ew
