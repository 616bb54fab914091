#include "camera/camera_texture.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/ui/image.h"

namespace ew {

CameraTexture::CameraTexture() = default;
CameraTexture::~CameraTexture() = default;

void CameraTexture::OnEnable() {
    auto* cam = gameObject()->GetComponent<Camera>();
    if (!cam) {
        Debug::LogWarning("CameraTexture on '{}': no Camera; nothing is shown", gameObject()->Name());
        return;
    }
    if (!texture_)
        texture_ = std::make_unique<RenderTexture>(std::clamp(width, 16, 2048), std::clamp(height, 16, 2048));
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
    return ((frame % n) + n) % n == ((frameOffset % n) + n) % n;
}

void CameraTexture::LateUpdate() {
    // Rendering follows LateUpdate in the same frame.
    if (auto* cam = gameObject()->GetComponent<Camera>()) cam->SetEnabled(DrawsIn(Time::frameCount));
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
