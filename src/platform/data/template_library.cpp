/*
 * Loads a template file once per world and answers later requests from a map by path. The entry is
 * set to null before loading starts and gets its root while the builder runs; if loading fails it
 * stays null, so later calls report the stored reason without trying the file again. A second map
 * leads from a root's address back to its path.
 */
#include "platform/data/template_library.h"

#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/asset.h"
#include "platform/data/scene_builder.h"
#include "platform/data/scene_document.h"
#include "platform/data/world_local.h"

namespace ew {

namespace {

// With is_transparent, find accepts a string_view without building a std::string first.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct TemplateState {
    explicit TemplateState(World&) {}
    std::unordered_map<std::string, Ref<GameObject>, StringHash, std::equal_to<>> byPath;  // null: failed
    std::unordered_map<std::string, std::string, StringHash, std::equal_to<>> failures;
    // Entries are not removed when a root is destroyed, so an address found here proves nothing
    // until PathOf has checked it against byPath.
    std::unordered_map<const Object*, std::string> pathOf;
};

}  // namespace

GameObject* TemplateLibrary::Load(std::string_view assetPath, std::string* error,
                                  const SceneDocument* referrer) {
    TemplateState& st = WorldLocal<TemplateState>::Get();
    auto report = [&](const std::string& why) -> GameObject* {
        if (error)
            *error = why;
        else
            Debug::LogError("{}", why);
        return nullptr;
    };
    if (auto it = st.byPath.find(assetPath); it != st.byPath.end()) {
        if (it->second) return it->second.get();
        // A template asked for again during its own loading has a null entry but no stored reason
        // yet, so it gets the general message.
        auto f = st.failures.find(assetPath);
        return report(f != st.failures.end() ? f->second
                                             : std::string(assetPath) + ": not a usable template");
    }
    std::string path(assetPath);
    st.byPath[path] = nullptr;  // also guards against a template that needs itself while loading
    std::shared_ptr<const SceneDocument> doc;
    std::string why;
    // A document or parse error the referrer already holds is used first, which spares reading the
    // file again.
    if (referrer && referrer->templates.count(path))
        doc = referrer->templates.at(path);
    else if (referrer && referrer->templateErrors.count(path))
        why = referrer->templateErrors.at(path);
    else
        doc = SceneDocument::ReadFile(Assets::FullPath(path), path, &why);
    if (!doc) {
        st.failures[path] = why;
        return report(why);
    }
    World& w = World::Get();
    SceneBuilder builder(doc, w.templateScene());
    GameObject* root = nullptr;
    // With no roots, root stays null and the check after Run reports the reason stored here. With
    // several, the first is kept and the load still succeeds.
    builder.afterCreate = [&](SceneBuilder& b) {
        const auto& roots = b.Roots();
        if (roots.empty()) {
            st.failures[path] = path + ": a template needs one root object; it has none";
            return;
        }
        root = roots.front();
        if (roots.size() > 1) {
            Debug::LogError("{}: a template has one root object; it has {}, only '{}' is kept", path,
                            roots.size(), root->Name());
        }
        // Registered before the fields are set, so references back to this template resolve.
        st.byPath[path] = root;
        st.pathOf[root] = path;
    };
    builder.Run();
    // Extra roots are never live and were never woken; they can go at once.
    for (GameObject* extra : builder.Roots())
        if (extra != root) w.DestroyImmediate(extra);
    if (!root) return report(st.failures[path]);
    return root;
}

// Also true while the template is still loading, since its entry is made first.
bool TemplateLibrary::IsLoaded(std::string_view assetPath) {
    TemplateState* st = WorldLocal<TemplateState>::Peek();
    return st && st->byPath.find(assetPath) != st->byPath.end();
}

const std::string* TemplateLibrary::PathOf(const GameObject* root) {
    TemplateState* st = WorldLocal<TemplateState>::Peek();
    if (!st || !root) return nullptr;
    auto it = st->pathOf.find(root);
    if (it == st->pathOf.end()) return nullptr;
    auto live = st->byPath.find(it->second);  // the address may belong to a newer object
    // The result points into the map, so a caller that needs the path beyond this world must copy
    // it.
    return live != st->byPath.end() && live->second.get() == root ? &it->second : nullptr;
}

std::vector<std::string> TemplateLibrary::KnownPaths() {
    std::vector<std::string> out;
    if (TemplateState* st = WorldLocal<TemplateState>::Peek())
        for (auto& [p, r] : st->byPath) out.push_back(p);
    return out;
}

}  // namespace ew
