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
    // An independent copy (a renderer's own material instance); null when the kind cannot be
    // copied. Kinds that support instances override it.
    virtual std::unique_ptr<Asset> Clone() const { return nullptr; }
};

class Assets {
public:
    // fullPath: the file on disk; assetPath: the path relative to the root. Return null (after
    // logging what is wrong) when the file cannot be used.
    using Loader =
        std::function<std::unique_ptr<Asset>(const std::string& fullPath, const std::string& assetPath)>;
    static void RegisterLoader(std::string extension, Loader loader);  // extension with dot: ".png"

    static void SetRoot(std::string dir);
    // The root in use: the one set, else DefaultRoot().
    static const std::string& Root();
    // The build's asset folder beside the executable (<exe dir>/../assets), else the installed
    // one (<exe dir>/../share/eightway/assets), else "assets".
    static std::string DefaultRoot();
    static std::string FullPath(std::string_view assetPath);

    // Cached; null and one error line when missing or unreadable (a failed path is not retried).
    static Asset* Load(std::string_view assetPath);
    // The same, but why it failed goes to `error` instead of the log (the caller reports it
    // with its own context).
    static Asset* Load(std::string_view assetPath, std::string* error);
    template <class T>
    static T* Load(std::string_view assetPath) {
        return dynamic_cast<T*>(Load(assetPath));
    }
    // Registers an asset made in code under a path (tests, the content builder, Resources).
    static Asset* Add(std::string assetPath, std::unique_ptr<Asset> asset);
    static Asset* Find(std::string_view assetPath);  // cached only, never loads
    // An independent copy of a shared asset, owned by the caller (a per-renderer material).
    // Null, with an error, when the asset's kind cannot be copied.
    template <class T>
    static std::unique_ptr<T> Instance(const T* shared) {
        std::unique_ptr<Asset> copy = InstanceOf(shared);
        if (!dynamic_cast<T*>(copy.get())) return nullptr;
        return std::unique_ptr<T>(static_cast<T*>(copy.release()));
    }
    static std::unique_ptr<Asset> InstanceOf(const Asset* shared);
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
