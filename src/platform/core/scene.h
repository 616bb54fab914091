#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace ew {

class GameObject;

// A loaded scene: a name and its root objects. The world also keeps two special scenes: the
// template store (never live: its objects get no lifecycle calls and are invisible to lookups)
// and "DontDestroyOnLoad".
class Scene {
public:
    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return isLoaded_; }
    bool isLive() const { return live_; }
    bool isWaking() const { return waking_; }  // live, but its objects still wake over frames
    const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    std::string path;  // file the scene came from, if any

private:
    friend class World;
    friend class Instantiator;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    int handle_ = 0;
    bool isLoaded_ = false;
    bool live_ = false;
    bool waking_ = false;
    std::vector<GameObject*> roots_;
    // While waking: what is still to wake, in load order; `deep` wakes the whole subtree.
    struct WakeUnit {
        RefBase object;  // a handle: objects may be destroyed between steps
        bool deep;
        size_t objects;
    };
    std::vector<WakeUnit> wakeList_;
    size_t wakeNext_ = 0;
    std::vector<RefBase> heldStarts_;  // behaviours woken here, to start once all are awake
    size_t startNext_ = 0;
};

}  // namespace ew
