#pragma once
// Builds the objects of a parsed scene file into a scene that is not live yet, so nothing
// wakes before everything exists: first every object, its pose and its components, then
// every field (references resolve to objects anywhere in the file). Step() spreads the work
// over frames for asynchronous loads. Bad data is reported once, naming the file and the
// object, and the rest still loads; a missing asset or template once per file however often
// it is named.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/data/scene_document.h"

namespace ew {

class Scene;
class GameObject;

class SceneBuilder {
public:
    SceneBuilder(std::shared_ptr<const SceneDocument> doc, Scene* target);

    // Does up to `budget` units of work (one object or one component's fields each); true
    // when everything is built.
    bool Step(size_t budget);
    void Run() {
        while (!Step(static_cast<size_t>(-1))) {
        }
    }
    bool done() const { return phase_ == Phase::Done; }
    float Progress() const;  // 0..1
    int errorCount() const { return errors_; }
    const std::vector<GameObject*>& Roots() const { return roots_; }
    // Every object by position in the file (null for skipped entries).
    const std::vector<GameObject*>& Objects() const { return objects_; }
    const SceneDocument& document() const { return *doc_; }

    // Runs once, between creating the objects and setting their fields (templates register
    // their root there, so files that refer back to them find it).
    std::function<void(SceneBuilder&)> afterCreate;

    // Reads one value into a registered field (also used by tools); false after reporting.
    bool ReadValue(void* dst, const ValueType* type, const nlohmann::json& v, const std::string& where);

private:
    enum class Phase { Objects, Fields, Done };
    struct Pending {
        Component* component;
        const nlohmann::json* fields;
        size_t object;  // index into objects_
    };
    void CreateObject(size_t index);
    void SetFields(const Pending& p);
    bool ReadRef(RefBase& dst, const ValueType* type, const nlohmann::json& v, const std::string& where);
    bool ReadEvent(EventBinding& dst, const nlohmann::json& v, const std::string& where);
    Object* ResolveTarget(const nlohmann::json& v, const ValueType* type, const std::string& where, bool& ok);
    std::string Where(size_t objectIndex) const;
    void Error(const std::string& where, std::string_view what);
    void Missing(std::string_view kind, const std::string& path, const std::string& where,
                 const std::string& why);

    std::shared_ptr<const SceneDocument> doc_;
    const nlohmann::json* list_ = nullptr;
    Scene* scene_;
    Phase phase_ = Phase::Objects;
    size_t next_ = 0;
    std::vector<GameObject*> objects_;  // by position in the file (null for skipped entries)
    std::unordered_map<long long, size_t> byId_;
    std::vector<Pending> pending_;
    std::vector<GameObject*> roots_;
    int errors_ = 0;
    std::unordered_set<std::string> reportedMissing_;  // "asset:path", "template:path"
};

}  // namespace ew
