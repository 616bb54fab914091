#pragma once
// Shared assets (meshes, materials, textures, sounds, fonts, animation sets): loaded once per
// path through a loader registered for the file's extension, then shared. Paths are relative
// to the asset root ("models/bus_city.glb").
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/object.h"

namespace ew {

class Asset : public Object {
public:
    std::string path;  // as it was loaded ("textures/asphalt.png"); empty for assets made in code
};

class Assets {
public:
    // fullPath: the file on disk; assetPath: the path relative to the root. Return null (after
    // logging what is wrong) when the file cannot be used.
    using Loader = std::function<std::unique_ptr<Asset>(const std::string& fullPath, const std::string& assetPath)>;
    static void RegisterLoader(std::string extension, Loader loader);  // extension with dot: ".png"

    static void SetRoot(std::string dir);
    static const std::string& Root();
    static std::string FullPath(std::string_view assetPath);

    // Cached; null and one error line when missing or unreadable (a failed path is not retried).
    static Asset* Load(std::string_view assetPath);
    template <class T>
    static T* Load(std::string_view assetPath) {
        return dynamic_cast<T*>(Load(assetPath));
    }
    // Registers an asset made in code under a path (tests, the content builder, Resources).
    static Asset* Add(std::string assetPath, std::unique_ptr<Asset> asset);
    static Asset* Find(std::string_view assetPath);  // cached only, never loads
    static void Clear();  // forgets every asset (tests)
};

// Built-in resources by name ("Livery/Livery-7"): <root>/Resources/<name>.<ext>, trying every
// registered extension.
class Resources {
public:
    static Asset* Load(std::string_view name);
    template <class T>
    static T* Load(std::string_view name) {
        return dynamic_cast<T*>(Load(name));
    }
};

}  // namespace ew
