#pragma once
// A software preview of a model: a perspective z-buffer rasteriser with a sun and the
// material colours and pictures, for looking at models without the game's renderer.
#include <map>
#include <string>

#include "image.h"
#include "model.h"

namespace ew::content {

struct PreviewCamera {
    vec3 eye{8, 4, 10};
    vec3 target{0, 1.5f, 0};
    float fovDegrees = 35;
};

class ModelPreview {
public:
    explicit ModelPreview(std::string assetRoot) : root_(std::move(assetRoot)) {}
    // Draws `model` placed at `offset`, yawed by `yawDegrees`, into `img` (which keeps its depth).
    void Draw(const Model& model, const PreviewCamera& cam, Image& img, vec3 offset = vec3(0),
              float yawDegrees = 0);
    void Clear(Image& img);

private:
    struct Picture {
        int w = 0, h = 0;
        std::vector<unsigned char> px;
    };
    const Picture* Load(const std::string& path);
    std::string root_;
    std::map<std::string, Picture> pictures_;
    std::vector<float> depth_;
};

}  // namespace ew::content
