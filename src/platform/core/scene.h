#pragma once
#include <string>
#include <vector>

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
    std::vector<GameObject*> roots_;
};

}  // namespace ew
