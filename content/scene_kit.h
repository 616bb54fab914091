#pragma once
// Helpers the scene builders share: objects placed like an editor script would (name, parent,
// position, yaw), glTF models placed through ModelInstance, trigger zones, UI elements, and
// saving through the runtime's scene writer. Assets are referred to by path; the builder makes
// sure every path it names exists in the tree.
#include <glm/glm.hpp>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/ui/text.h"

namespace ew {
class BoxCollider;
class Button;
class Image;
class Model;
class RectTransform;
class Scene;
class World;
}  // namespace ew

namespace ew::content {

class SceneKit {
public:
    SceneKit(World& world, std::string assetRoot) : world_(world), root_(std::move(assetRoot)) {}

    // A fresh scene (not live: nothing wakes while it is built).
    void Begin(const std::string& name);
    // Writes the scene under construction to `relPath` and destroys its objects.
    bool Save(const std::string& relPath, bool pretty);
    // Writes one object's hierarchy as a template and loads it back through the template
    // library, so scenes built later refer to it by path. Null when it could not be written.
    GameObject* SaveTemplate(GameObject* root, const std::string& relPath);
    Scene* scene() const { return scene_; }

    GameObject* Obj(const std::string& name, GameObject* parent = nullptr, glm::vec3 pos = glm::vec3(0),
                    float yaw = 0);
    // A model (asset path "models/....glb") under a new object named after it unless named.
    GameObject* ModelAt(const std::string& modelPath, GameObject* parent, glm::vec3 pos, float yaw = 0,
                        const std::string& name = "", bool meshColliders = false);
    // The model on an existing object (its copy becomes the object's last child).
    void ModelOn(GameObject* go, const std::string& modelPath, bool meshColliders = false);
    BoxCollider* Box(GameObject* go, glm::vec3 center, glm::vec3 size, bool trigger = false);
    // A trigger volume tagged `tag` with its box standing on the object's origin.
    GameObject* Zone(const std::string& name, const std::string& tag, GameObject* parent, glm::vec3 pos,
                     float yaw, glm::vec3 size);

    // Shared assets by path. Models are stood in by an empty asset (the writer needs only the
    // path); other kinds load for real. An error is counted when the file is not in the tree.
    ew::Model* ModelAsset(const std::string& path);  // the runtime's, not content::Model
    template <class T>
    T* Load(const std::string& path) {
        return dynamic_cast<T*>(LoadAny(path));
    }
    int errors() const { return errors_; }
    void CountError() { ++errors_; }
    // Writes a generated text file (a material, an animator controller) into the asset tree.
    bool WriteText(const std::string& relPath, const std::string& text);
    // The file of an asset path, for writers that make their own files (HUD pictures).
    std::string FullPath(const std::string& relPath) const { return root_ + "/" + relPath; }

    // ---- UI on a 1920 x 1080 reference canvas
    RectTransform* Ui(const std::string& name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                      Vector2 pivot, Vector2 pos, Vector2 size);
    RectTransform* UiCentered(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos,
                              Vector2 size) {
        return Ui(name, parent, anchor, anchor, {0.5f, 0.5f}, pos, size);
    }
    RectTransform* UiStretch(const std::string& name, GameObject* parent);
    ew::Image* Panel(RectTransform* rt, Color color);
    Text* Label(RectTransform* rt, const std::string& text, int size, Color color = Color::white(),
                TextAnchor align = TextAnchor::MiddleCenter, bool bold = false);
    // A coloured button with a caption; `method` on `target` is called with `arg` (none if empty).
    Button* MakeButton(RectTransform* rt, Color color, const std::string& caption, int fontSize,
                       Object* target, const std::string& method, ArgValue arg = {});

private:
    Object* LoadAny(const std::string& path);
    bool Exists(const std::string& path);
    World& world_;
    std::string root_;
    Scene* scene_ = nullptr;
    int errors_ = 0;
};

}  // namespace ew::content
