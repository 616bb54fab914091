#pragma once
// The world's lookups by name and by tag. Every game object is listed under its name and its
// tag in creation order, so Find and FindWithTag look at one list instead of walking the world.
// Removed entries become null and a list is compacted once they outnumber the live ones.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ew {

class GameObject;

class ObjectIndex {
public:
    void Register(GameObject* go);  // gives it its creation order and lists it
    void Unregister(GameObject* go);
    void IndexName(GameObject* go, bool add);
    void IndexTag(GameObject* go, bool add);

    // Active objects only, in creation order; a path "a/b/c" names the parents too, "/a/b" from a root.
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    size_t Count() const { return count_; }

private:
    struct List {
        std::vector<GameObject*> items;
        size_t dead = 0;
    };
    using Map = std::unordered_map<std::string, List>;
    static void Add(Map& map, const std::string& key, GameObject* go, int& slot);
    static void Remove(Map& map, const std::string& key, int& slot, int GameObject::*slotOf);
    static bool IsLive(const GameObject* go);

    Map byTag_, byName_;
    size_t count_ = 0;
    uint64_t nextCreationOrder_ = 1;
};

}  // namespace ew
