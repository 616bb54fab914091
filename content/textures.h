#pragma once
// Procedural pictures: the built-in liveries, ground layers with normal maps, asphalt,
// facades, signs, the splash picture, the logo and the HUD icons.
#include <string>
#include <vector>

namespace ew::content {

inline constexpr int kLiveryCount = 94;
// The garage swatch of livery n (128 x 64), written beside each livery picture.
inline std::string LiveryThumbPath(int n) {
    return "ui/livery/Livery-" + std::to_string(n) + ".png";
}

// Every picture as (asset path, writer); writers are independent so they can run in parallel.
struct TextureJob {
    std::string path;
    void (*write)(const std::string& fullPath, int index);
    int index;
};
std::vector<TextureJob> TextureJobs(const std::vector<std::string>& cityNames);

}  // namespace ew::content
