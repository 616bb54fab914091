#pragma once
// Templates: scene files with one root, loaded once per world into the world's template scene
// (never live, invisible to lookups) and only copied by World::Instantiate. Paths are relative
// to the asset root ("templates/bus_city.json").
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ew {

class GameObject;
class SceneDocument;

class TemplateLibrary {
public:
    // The template's root, loading it on first use; null when the file is missing or cannot be
    // used: why goes to `error` when given (the caller names its referrer), else to the log.
    // `referrer` may hold the template already parsed off the main thread.
    static GameObject* Load(std::string_view assetPath, std::string* error = nullptr,
                            const SceneDocument* referrer = nullptr);
    static bool IsLoaded(std::string_view assetPath);  // loaded or failed before, in this world
    // The path a template root was loaded from (the writer refers to it by path); null otherwise.
    static const std::string* PathOf(const GameObject* root);
    // Every path known in this world, loaded or failed (the loader skips them).
    static std::vector<std::string> KnownPaths();
};

}  // namespace ew
