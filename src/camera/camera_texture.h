#pragma once
// Gives the Camera on its object a render texture of its own when it becomes active, and shows
// that picture where the player sees it: on a HUD RawImage (the minimap) and/or, unlit, on a
// renderer in the world (a mirror's glass). Headless the texture keeps its size and is never
// drawn.
// The picture may be redrawn only every `frameInterval` frames (at frames whose count leaves
// `frameOffset`): the camera is switched on for those frames alone and the texture keeps the
// last picture in between, so a map and two mirrors need not all draw in every frame.
// The picture's sides are `width` and `height` times the quality level's textureCameraScale.
// Scene wiring: on the auxiliary camera; `image` and `surface` optional.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class Material;
class RawImage;
class RenderTexture;
class Renderer;

class CameraTexture : public Behaviour {
public:
    int width = 256, height = 256;  // pixels at full quality
    Ref<RawImage> image;
    Ref<Renderer> surface;
    int frameInterval = 1;  // frames between pictures
    int frameOffset = 0;

    // Whether the picture is drawn in frame `frame`.
    bool DrawsIn(int frame) const;
    void LateUpdate() override;

    CameraTexture();
    ~CameraTexture() override;
    void OnEnable() override;
    RenderTexture* texture() const { return texture_.get(); }

    static void Reflect(TypeBuilder<CameraTexture>& t);

private:
    std::unique_ptr<RenderTexture> texture_;
    std::unique_ptr<Material> surfaceMaterial_;
};

}  // namespace ew
