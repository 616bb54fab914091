/*
 * Loads assets by path on first request and keeps each result in one process-wide registry, which
 * owns it. A load goes from the cache to the loader chosen by extension, then to the file under
 * the root, and the outcome is cached even when it is null. Resources::Load tries the registered
 * extensions for a bare name and hands a file it finds to Assets::Load. Loaders and root must
 * therefore be set before the loads that need them, since a failure sticks until Clear or an Add
 * for that path.
 */
#include "platform/data/asset.h"

#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"

namespace ew {

namespace {

namespace fs = std::filesystem;

// Together with std::equal_to<> this lets the maps be searched by string_view without building a
// std::string for each lookup.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Registry {
    std::recursive_mutex mutex;  // loaders may load what they depend on
    std::string root;
    bool rootSet = false;
    std::unordered_map<std::string, Assets::Loader, StringHash, std::equal_to<>> loaders;
    std::vector<std::string> extensions;  // registration order, for Resources
    // A null entry remembers a path that failed, so it is reported once.
    std::unordered_map<std::string, std::unique_ptr<Asset>, StringHash, std::equal_to<>> cache;
    // Reasons for the null entries in `cache`, under the same key. Resources::Load stores nulls
    // without a reason, so a lookup here can miss.
    std::unordered_map<std::string, std::string, StringHash, std::equal_to<>> failures;
};

// Built on the first call, so loaders can register during static initialisation in any order.
Registry& Reg() {
    static Registry r;
    return r;
}

std::string ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().string();
}

}  // namespace

void Assets::RegisterLoader(std::string extension, Loader loader) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    // Registering an extension again swaps its loader but keeps its place in the search order. The
    // key needs its leading dot, as in ".png", to match what fs::path::extension() returns.
    if (r.loaders.find(extension) == r.loaders.end()) r.extensions.push_back(extension);
    r.loaders[std::move(extension)] = std::move(loader);
}

void Assets::SetRoot(std::string dir) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    r.root = std::move(dir);
    r.rootSet = true;
}

const std::string& Assets::Root() {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    if (!r.rootSet) {
        r.root = DefaultRoot();
        r.rootSet = true;
    }
    return r.root;
}

std::string Assets::DefaultRoot() {
    std::string exeDir = ExecutableDir();
    if (!exeDir.empty()) {
        std::error_code ec;
        // build/src/eightway, build/tests/x, build/bench/x → build/assets
        for (const char* rel : {"../assets", "assets", "../share/eightway/assets"}) {
            // The first directory that exists wins: for /a/build/src/eightway, "../assets" gives
            // /a/build/assets.
            fs::path p = fs::path(exeDir) / rel;
            if (fs::is_directory(p, ec)) return fs::weakly_canonical(p, ec).string();
        }
    }
    return "assets";
}

std::string Assets::FullPath(std::string_view assetPath) {
    // An absolute path bypasses the root.
    if (!assetPath.empty() && assetPath.front() == '/') return std::string(assetPath);
    return (fs::path(Root()) / fs::path(assetPath)).string();
}

Asset* Assets::Load(std::string_view assetPath) {
    return Load(assetPath, nullptr);
}

Asset* Assets::Load(std::string_view assetPath, std::string* error) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto fail = [&](const std::string& why) -> Asset* {
        if (error)
            *error = why;
        else
            Debug::LogError("Assets: {}", why);
        return nullptr;
    };
    if (auto it = r.cache.find(assetPath); it != r.cache.end()) {
        // A known failure never reaches the loader again; without `error` it returns null
        // silently.
        if (it->second) return it->second.get();
        auto f = r.failures.find(assetPath);
        return error
                   ? fail(f != r.failures.end() ? f->second : "cannot load '" + std::string(assetPath) + "'")
                   : nullptr;
    }
    std::string key(assetPath);
    std::string ext = fs::path(key).extension().string();
    auto lit = r.loaders.find(ext);
    std::unique_ptr<Asset> loaded;
    std::string full = FullPath(key);
    std::string why;
    if (lit == r.loaders.end()) {
        why = fmt::format("no loader for '{}' files; cannot load '{}'", ext.empty() ? "(none)" : ext, key);
    } else if (std::error_code ec; !fs::is_regular_file(full, ec)) {
        why = fmt::format("missing asset '{}' ({})", key, full);
    } else {
        Loader loader = lit->second;  // the loader may register others
        try {
            loaded = loader(full, key);
        } catch (const std::exception& e) {
            loaded.reset();
            why = fmt::format("loading '{}' failed: {}", key, e.what());
        }
        if (!loaded && why.empty()) why = fmt::format("'{}' could not be used", key);
        if (loaded) {
            loaded->path = key;
            if (loaded->Name().empty()) loaded->SetName(fs::path(key).stem().string());
        }
    }
    // Taken before the move empties `loaded`. The entry is looked up afresh by key because a
    // loader that loads other assets may have rehashed the cache.
    Asset* raw = loaded.get();
    r.cache[key] = std::move(loaded);
    if (!raw) {
        r.failures[key] = why;
        return fail(why);
    }
    return raw;
}

Asset* Assets::Add(std::string assetPath, std::unique_ptr<Asset> asset) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    if (!asset) return nullptr;
    asset->path = assetPath;
    if (asset->Name().empty()) asset->SetName(fs::path(assetPath).stem().string());
    Asset* raw = asset.get();
    // Replaces any earlier entry, a remembered failure included. An asset already held there is
    // destroyed, so pointers to it become invalid.
    r.cache[std::move(assetPath)] = std::move(asset);
    return raw;
}

Asset* Assets::Find(std::string_view assetPath) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.cache.find(assetPath);
    // Null means either an unknown path or a remembered failure; nothing is loaded here.
    return it == r.cache.end() ? nullptr : it->second.get();
}

std::unique_ptr<Asset> Assets::InstanceOf(const Asset* shared) {
    if (!shared) {
        Debug::LogError("Assets: cannot make an instance of a null asset");
        return nullptr;
    }
    // The caller owns the copy; it never enters the cache, so Clear leaves it alone.
    std::unique_ptr<Asset> copy = shared->Clone();
    if (!copy) {
        Debug::LogError("Assets: '{}' cannot be instanced; its kind has no copy", shared->path);
        return nullptr;
    }
    copy->path.clear();  // an instance is not the shared file
    copy->SetName(std::string(shared->Name()) + " (Instance)");
    return copy;
}

void Assets::Clear() {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    // Every pointer handed out by Load, Add or Find dangles after this. Loaders and root stay, so
    // the same paths can be loaded again.
    r.cache.clear();
    r.failures.clear();
}

Asset* Resources::Load(std::string_view name) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    std::string base = "Resources/" + std::string(name);
    // Made in code, loaded before, or already reported missing.
    if (auto it = r.cache.find(base); it != r.cache.end()) return it->second.get();
    // All extensions are tried in the cache before the disk: a cached Resources/icon.json wins
    // over an unloaded Resources/icon.png, even if ".png" was registered first.
    for (const std::string& ext : r.extensions)
        if (auto it = r.cache.find(base + ext); it != r.cache.end() && it->second) return it->second.get();
    std::error_code ec;
    for (const std::string& ext : r.extensions)
        if (fs::is_regular_file(Assets::FullPath(base + ext), ec)) return Assets::Load(base + ext);
    Debug::LogError("Resources: no built-in resource '{}' under {}", name, Assets::FullPath("Resources"));
    // The null under the bare name makes later calls return at the first lookup, without a disk
    // search or another log line.
    r.cache[base] = nullptr;
    return nullptr;
}

}  // namespace ew
