/*
 * Duplicates a game object and everything below it, parent before children, then repairs the
 * references inside the duplicate. CopyTree records each original object beside its copy in a map,
 * and Copy uses that map only after the whole tree exists, because a field may refer to an object
 * that is copied later.
 */
#include "platform/core/instantiator.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"

namespace ew {

GameObject* Instantiator::CopyTree(const GameObject* src, Transform* parent, Scene* holding, CopyMap& map) {
    auto* copy = new GameObject(src->name_, holding);
    copy->tag_ == src->tag_ ? void() : copy->SetTag(src->tag_);
    copy->layer_ = src->layer_;
    copy->activeSelf_ = src->activeSelf_;
    map.emplace_back(src, copy);
    map.emplace_back(src->transform_, copy->transform_);
    Transform* ct = copy->transform_;
    const Transform* st = src->transform_;
    ct->localPosition_ = st->localPosition_;
    ct->localRotation_ = st->localRotation_;
    ct->localScale_ = st->localScale_;
    if (parent) {
        auto& roots = holding->roots_;
        // Taking the copy out of the roots relies on the constructor having listed it there, since
        // erase needs a valid position.
        roots.erase(std::find(roots.begin(), roots.end(), copy));
        ct->parent_ = parent;
        parent->children_.push_back(ct);
    }
    ct->MarkDirty();
    // Entry 0 is left out, as the transform was paired and copied by hand above.
    for (size_t i = 1; i < src->components_.size(); ++i) {
        const Component* sc = src->components_[i].get();
        const TypeInfo* ti = sc->type();
        if (!ti || !ti->create) {
            Debug::LogError("Instantiate: component {} on '{}' is not registered; it was not copied",
                            sc->TypeName(), src->name_);
            // A skipped component gets no map entry, so copied references to it keep pointing at
            // the original.
            continue;
        }
        std::unique_ptr<Component> nc = ti->create();
        TypeRegistry::CopyFields(sc, nc.get());
        Component* raw = copy->AddComponentInstance(std::move(nc));
        map.emplace_back(sc, raw);
    }
    for (Transform* ch : st->children_) CopyTree(ch->gameObject(), ct, holding, map);
    return copy;
}

GameObject* Instantiator::Copy(const GameObject* original, Scene* holding) {
    CopyMap map;
    map.reserve(64);
    GameObject* root = CopyTree(original, nullptr, holding, map);
    std::sort(map.begin(), map.end());
    auto remap = [&](RefBase& r) {
        Object* o = r.GetObject();
        if (!o) return;
        // A null second member sorts before every real copy, so the search lands on the pair for o
        // if there is one.
        auto it = std::lower_bound(map.begin(), map.end(), std::pair<const Object*, Object*>(o, nullptr));
        if (it != map.end() && it->first == o) r.Set(it->second);
    };
    for (auto& [from, to] : map)
        if (auto* c = dynamic_cast<Component*>(to); c && !dynamic_cast<Transform*>(c))
            TypeRegistry::VisitRefs(c, remap);
    return root;
}

}  // namespace ew
