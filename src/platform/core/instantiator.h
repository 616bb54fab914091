#pragma once
#include <utility>
#include <vector>
// Deep copies of object hierarchies for Instantiate: every registered component's fields are
// copied, then references that point into the original hierarchy are moved to the copy's
// counterparts (references outside it stay). The copy is built as a root of `holding`, the
// never-live template scene, so nothing in it wakes before the caller places it.
namespace ew {

class GameObject;
class Object;
class Scene;
class Transform;

class Instantiator {
public:
    static GameObject* Copy(const GameObject* original, Scene* holding);

private:
    using CopyMap = std::vector<std::pair<const Object*, Object*>>;
    // The copy of `src` below `parent` (a root of `holding` when null); every original object
    // and its copy go into `map`.
    static GameObject* CopyTree(const GameObject* src, Transform* parent, Scene* holding, CopyMap& map);
};

}  // namespace ew
