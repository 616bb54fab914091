/*
 * Looks up game objects by name, path or tag through per-key lists. Each object remembers its
 * position in its name list and tag list, so removal needs no search. Removal leaves a null hole,
 * which lookups skip, and the lists are compacted later. Since removal finds the list by the
 * object's present name or tag, an object must be unindexed before either changes and indexed
 * again afterwards.
 */
#include "platform/core/object_index.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace ew {

void ObjectIndex::Add(Map& map, const std::string& key, GameObject* go, int& slot) {
    List& l = map[key];
    slot = static_cast<int>(l.items.size());
    l.items.push_back(go);
}

void ObjectIndex::Remove(Map& map, const std::string& key, int& slot, int GameObject::*slotOf) {
    auto it = map.find(key);
    if (it == map.end() || slot < 0) return;
    List& l = it->second;
    l.items[slot] = nullptr;
    // A slot of -1 marks the object as not indexed, so a repeated removal returns early.
    slot = -1;
    // Compacts once more than half the entries are holes: in a list of four, the third removal
    // triggers it. Survivors keep their order, and their stored slots are rewritten through slotOf
    // to match.
    if (++l.dead * 2 > l.items.size()) {
        size_t w = 0;
        for (GameObject* g : l.items) {
            if (!g) continue;
            g->*slotOf = static_cast<int>(w);
            l.items[w++] = g;
        }
        l.items.resize(w);
        l.dead = 0;
        if (w == 0) map.erase(it);
    }
}

void ObjectIndex::IndexName(GameObject* go, bool add) {
    if (add)
        Add(byName_, go->name_, go, go->nameSlot_);
    else
        Remove(byName_, go->name_, go->nameSlot_, &GameObject::nameSlot_);
}

void ObjectIndex::IndexTag(GameObject* go, bool add) {
    if (add)
        Add(byTag_, go->tag_, go, go->tagSlot_);
    else
        Remove(byTag_, go->tag_, go->tagSlot_, &GameObject::tagSlot_);
}

void ObjectIndex::Register(GameObject* go) {
    go->creationOrder_ = nextCreationOrder_++;
    ++count_;
    IndexName(go, true);
    IndexTag(go, true);
}

void ObjectIndex::Unregister(GameObject* go) {
    IndexName(go, false);
    IndexTag(go, false);
    --count_;
}

bool ObjectIndex::IsLive(const GameObject* go) {
    // Objects already marked for destruction are hidden from lookups, as are inactive ones.
    return go && go->activeInHierarchy_ && !go->IsDestroyed();
}

GameObject* ObjectIndex::Find(std::string_view path) const {
    bool rooted = !path.empty() && path[0] == '/';
    if (rooted) path.remove_prefix(1);
    size_t slash = path.rfind('/');
    // Only the last path segment is looked up by name; its ancestors are then checked per
    // candidate. For "/A/B" the candidates are named B, and rest is "A".
    std::string last(slash == std::string_view::npos ? path : path.substr(slash + 1));
    auto it = byName_.find(last);
    if (it == byName_.end()) return nullptr;
    for (GameObject* g : it->second.items) {
        if (!IsLive(g)) continue;
        if (slash == std::string_view::npos && !rooted) return g;
        // Walk the path upwards from the candidate.
        std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
        const Transform* t = g->transform_->parent_;
        bool ok = true;
        while (!rest.empty()) {
            size_t s = rest.rfind('/');
            std::string_view part = s == std::string_view::npos ? rest : rest.substr(s + 1);
            if (!t || t->gameObject()->name_ != part) {
                ok = false;
                break;
            }
            t = t->parent_;
            rest = s == std::string_view::npos ? std::string_view() : rest.substr(0, s);
        }
        // A rooted path must end at the top of the hierarchy, so an ancestor left over rules the
        // candidate out. Without the leading slash, matching the nearest ancestors is enough.
        if (ok && rooted && t) ok = false;
        if (ok) return g;
    }
    return nullptr;
}

GameObject* ObjectIndex::FindWithTag(std::string_view tag) const {
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return nullptr;
    // The first live entry wins, in the order in which objects were indexed under this tag.
    for (GameObject* g : it->second.items)
        if (IsLive(g)) return g;
    return nullptr;
}

std::vector<GameObject*> ObjectIndex::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return out;
    for (GameObject* g : it->second.items)
        if (IsLive(g)) out.push_back(g);
    return out;
}

}  // namespace ew
