/*
 * Connects file extensions to the functions that turn a file into a texture, material or model.
 * Each loader reads from the full path, keeps the asset path for identity and messages, and
 * returns null on failure.
 */
#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/read_file.h"
#include "platform/data/asset.h"
#include "platform/render/material.h"
#include "platform/render/model.h"
#include "platform/render/register_render.h"
#include "platform/render/shader.h"
#include "platform/render/texture2d.h"

namespace ew {

namespace {
std::unique_ptr<Asset> LoadTexture(const std::string& full, const std::string& path) {
    auto t = std::make_unique<Texture2D>();
    if (!t->LoadFromFile(full)) return nullptr;
    t->path = path;
    t->SetName(std::filesystem::path(path).stem().string());
    return t;
}

std::unique_ptr<Asset> LoadMaterialFile(const std::string& full, const std::string& path) {
    auto text = ReadFileText(full);
    if (!text) {
        Debug::LogError("Material \"{}\": cannot open the file", path);
        return nullptr;
    }
    auto m = Material::FromJson(*text, path);
    if (!m) return nullptr;
    m->path = path;
    std::string stem = std::filesystem::path(path).filename().string();
    // Cuts at the first dot, since stem() would leave "oak.mat" from "oak.mat.json"; here the name
    // becomes "oak".
    if (auto dot = stem.find('.'); dot != std::string::npos) stem.resize(dot);
    m->SetName(stem);
    return m;
}
}  // namespace

void RegisterRenderAssetLoaders() {
    Assets::RegisterLoader(".png", LoadTexture);
    Assets::RegisterLoader(".jpg", LoadTexture);
    Assets::RegisterLoader(".jpeg", LoadTexture);
    // Materials are "<name>.mat.json"; the registry keys loaders by the last extension.
    Assets::RegisterLoader(
        ".json", [](const std::string& full, const std::string& path) -> std::unique_ptr<Asset> {
            // 9 is the length of ".mat.json"; the size test comes first because size() - 9 would
            // wrap around on a shorter path.
            if (path.size() < 9 || path.compare(path.size() - 9, 9, ".mat.json") != 0) {
                Debug::LogError("Asset \"{}\": only .mat.json files load as assets here", path);
                return nullptr;
            }
            return LoadMaterialFile(full, path);
        });
    // The lambda converts the unique_ptr<Model> from Load into the unique_ptr<Asset> that a loader
    // returns.
    auto model = [](const std::string& full, const std::string& path) -> std::unique_ptr<Asset> {
        return Model::Load(full, path);
    };
    Assets::RegisterLoader(".glb", model);
    Assets::RegisterLoader(".gltf", model);
}

}  // namespace ew
