/*
 * Gives a camera an off-screen picture and meters how often it is redrawn. OnEnable makes the
 * texture once and hands the same pointer to the camera, the HUD image and the surface's material.
 * LateUpdate then switches the camera on or off for the coming render, and resizes the texture
 * just before a frame that draws.
 */
#include "camera/camera_texture.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/ui/image.h"

namespace ew {

CameraTexture::CameraTexture() = default;
CameraTexture::~CameraTexture() = default;

namespace {
// A side of the picture at the quality level's scale.
int ScaledSide(int side) {
    // The scale is held to 0.25..1 and the result to 16..2048 pixels: 256 at 0.5 gives 128, while
    // 20 at 0.25 gives 5 and is raised to 16.
    const float s = std::clamp(Graphics::Quality().textureCameraScale, 0.25f, 1.0f);
    return std::clamp(static_cast<int>(std::lround(static_cast<float>(side) * s)), 16, 2048);
}
}  // namespace

void CameraTexture::OnEnable() {
    auto* cam = gameObject()->GetComponent<Camera>();
    if (!cam) {
        Debug::LogWarning("CameraTexture on '{}': no Camera; nothing is shown", gameObject()->Name());
        return;
    }
    // Made on the first activation only; later ones reuse it, so the material built below keeps
    // pointing at a live texture.
    if (!texture_) texture_ = std::make_unique<RenderTexture>(ScaledSide(width), ScaledSide(height));
    cam->targetTexture = texture_.get();
    if (RawImage* i = image.get()) i->texture = texture_.get();
    if (Renderer* r = surface.get()) {
        if (!surfaceMaterial_) {
            surfaceMaterial_ = std::make_unique<Material>(Shader::Find("Unlit"));
            surfaceMaterial_->SetName("Camera Picture");
            surfaceMaterial_->SetMainTexture(texture_.get());
        }
        r->SetSharedMaterial(surfaceMaterial_.get());
    }
}

bool CameraTexture::DrawsIn(int frame) const {
    const int n = std::max(frameInterval, 1);
    // Adding n after the first remainder brings negative values into 0..n-1: interval 3 with
    // offset -1 draws at frames 2, 5, 8.
    return ((frame % n) + n) % n == ((frameOffset % n) + n) % n;
}

void CameraTexture::LateUpdate() {
    // Rendering follows LateUpdate in the same frame.
    auto* cam = gameObject()->GetComponent<Camera>();
    if (!cam) return;
    const bool draws = DrawsIn(Time::frameCount);
    // Written every frame, so enabling or disabling the camera elsewhere lasts only until the next
    // LateUpdate.
    cam->SetEnabled(draws);
    // The level may have changed since the picture was made: its next drawing is at the new size.
    if (draws && texture_) texture_->SetSize(ScaledSide(width), ScaledSide(height));
}

void CameraTexture::Reflect(TypeBuilder<CameraTexture>& t) {
    t.Field("width", &CameraTexture::width)
        .Field("height", &CameraTexture::height)
        .Field("image", &CameraTexture::image)
        .Field("surface", &CameraTexture::surface)
        .Field("frameInterval", &CameraTexture::frameInterval)
        .Field("frameOffset", &CameraTexture::frameOffset);
}

}  // namespace ew
