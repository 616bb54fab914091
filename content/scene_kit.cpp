/*
 * Builds scenes, templates and UI as live objects in a world and writes them out as asset files
 * under one root folder. Begin opens the scene that parentless objects go into, the building calls
 * fill it, and Save writes it and closes it, so another Begin must come before the next parentless
 * object. The building calls layer on one another: Obj makes the node, and the model, zone and UI
 * helpers add components to it. Failed writes, missing assets and failed loads mostly return null
 * or false and raise a shared error count, so a run can go on and report them together.
 */
#include "scene_kit.h"

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/asset.h"
#include "platform/data/scene_writer.h"
#include "platform/data/template_library.h"
#include "platform/physics/box_collider.h"
#include "platform/render/model.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "world/model_instance.h"

namespace ew::content {

namespace fs = std::filesystem;

void SceneKit::Begin(const std::string& name) {
    scene_ = world_.CreateScene(name, false);
}

// Needs a scene opened by Begin. The scene is unloaded even when the write fails, so pointers to
// its objects must not be used afterwards.
bool SceneKit::Save(const std::string& relPath, bool pretty) {
    SceneWriteOptions opt;
    opt.pretty = pretty;
    bool ok = SceneWriter::Save(SceneWriter::Write(*scene_, opt), root_ + "/" + relPath);
    if (!ok) ++errors_;
    world_.UnloadScene(scene_);
    scene_ = nullptr;
    return ok;
}

// Swaps the built object for the one the template library loads back from the written file, which
// also proves that the file can be read. After a successful write the caller must drop root and
// use the result, which is null if loading fails. If the write itself fails, root stays alive.
GameObject* SceneKit::SaveTemplate(GameObject* root, const std::string& relPath) {
    SceneWriteOptions opt;
    if (!SceneWriter::Save(SceneWriter::Write({root}, opt), root_ + "/" + relPath)) {
        ++errors_;
        return nullptr;
    }
    world_.DestroyImmediate(root);
    std::string why;
    GameObject* t = TemplateLibrary::Load(relPath, &why);
    if (!t) {
        Debug::LogError("eightway-content: the template {} does not load back: {}", relPath, why);
        ++errors_;
    }
    return t;
}

// With a parent the object joins the parent's scene, and pos and yaw are relative to that parent;
// without one it goes into the scene opened by Begin.
GameObject* SceneKit::Obj(const std::string& name, GameObject* parent, glm::vec3 pos, float yaw) {
    auto* go = new GameObject(name, parent ? parent->scene() : scene_);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    go->transform()->SetLocalPositionAndRotation(pos, Quat::Euler(0, yaw, 0));
    return go;
}

GameObject* SceneKit::ModelAt(const std::string& modelPath, GameObject* parent, glm::vec3 pos, float yaw,
                              const std::string& name, bool meshColliders) {
    // An empty name falls back to the file name without folder and extension: "models/stop.glb"
    // gives "stop".
    GameObject* go = Obj(name.empty() ? fs::path(modelPath).stem().string() : name, parent, pos, yaw);
    ModelOn(go, modelPath, meshColliders);
    return go;
}

void SceneKit::ModelOn(GameObject* go, const std::string& modelPath, bool meshColliders) {
    auto* mi = go->AddComponent<ModelInstance>();
    mi->model = ModelAsset(modelPath);
    mi->meshColliders = meshColliders;
}

BoxCollider* SceneKit::Box(GameObject* go, glm::vec3 center, glm::vec3 size, bool trigger) {
    auto* b = go->AddComponent<BoxCollider>();
    b->center = center;
    b->size = size;
    b->isTrigger = trigger;
    return b;
}

// pos is the middle of the zone's floor, not of its volume: the box is raised by half its height,
// so a size.y of 4 puts the centre at 2 and covers 0 to 4 above pos.
GameObject* SceneKit::Zone(const std::string& name, const std::string& tag, GameObject* parent, glm::vec3 pos,
                           float yaw, glm::vec3 size) {
    GameObject* go = Obj(name, parent, pos, yaw);
    go->SetTag(tag);
    go->SetLayer(2);  // "Ignore Raycast": cameras and wheels look through zones
    Box(go, {0, size.y * 0.5f, 0}, size, true);
    return go;
}

bool SceneKit::WriteText(const std::string& relPath, const std::string& text) {
    const fs::path full = root_ + "/" + relPath;
    std::error_code ec;
    // An error here is not reported by itself; if the folder is missing, the stream below fails to
    // open and that is what gets logged and counted.
    fs::create_directories(full.parent_path(), ec);
    std::ofstream out(full, std::ios::binary);
    out << text;
    if (out.good()) return true;
    Debug::LogError("eightway-content: cannot write {}", full.string());
    ++errors_;
    return false;
}

bool SceneKit::Exists(const std::string& path) {
    if (fs::exists(root_ + "/" + path)) return true;
    Debug::LogError("eightway-content: a scene names '{}', which is not in the asset tree", path);
    ++errors_;
    return false;
}

// Registers an empty Model under the path the first time and hands out that same object later, so
// scenes can refer to a model without its file being read here. The file must still exist, or the
// result is null.
ew::Model* SceneKit::ModelAsset(const std::string& path) {
    if (auto* m = dynamic_cast<ew::Model*>(Assets::Find(path))) return m;
    if (!Exists(path)) return nullptr;
    return static_cast<ew::Model*>(Assets::Add(path, std::make_unique<ew::Model>()));
}

Object* SceneKit::LoadAny(const std::string& path) {
    if (!Exists(path)) return nullptr;
    Asset* a = Assets::Load(path);
    // A missing file was already counted by Exists, so each failure adds one error.
    if (!a) ++errors_;
    return a;
}

RectTransform* SceneKit::Ui(const std::string& name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                            Vector2 pivot, Vector2 pos, Vector2 size) {
    GameObject* go = Obj(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

RectTransform* SceneKit::UiStretch(const std::string& name, GameObject* parent) {
    // Anchors on the parent's opposite corners with no offset or extra size make the rect fill the
    // parent.
    return Ui(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

ew::Image* SceneKit::Panel(RectTransform* rt, Color color) {
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->color = color;
    return img;
}

Text* SceneKit::Label(RectTransform* rt, const std::string& text, int size, Color color, TextAnchor align,
                      bool bold) {
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    // Text lets pointer hits through, so a caption does not take the clicks meant for its button.
    t->raycastTarget = false;
    if (bold) t->fontStyle = FontStyle::Bold;
    return t;
}

Button* SceneKit::MakeButton(RectTransform* rt, Color color, const std::string& caption, int fontSize,
                             Object* target, const std::string& method, ArgValue arg) {
    Image* img = Panel(rt, color);
    auto* b = rt->gameObject()->AddComponent<Button>();
    b->targetGraphic = img;
    // Without a target or a method name the button is still made, but with no call attached.
    if (target && !method.empty()) {
        PersistentCall call;
        call.target.Set(target);
        call.method = method;
        // The kind must match the alternative held in arg; if none of the four fits, argKind keeps
        // its default.
        if (std::holds_alternative<int>(arg))
            call.argKind = ArgKind::Int;
        else if (std::holds_alternative<std::string>(arg))
            call.argKind = ArgKind::String;
        else if (std::holds_alternative<bool>(arg))
            call.argKind = ArgKind::Bool;
        else if (std::holds_alternative<float>(arg))
            call.argKind = ArgKind::Float;
        call.arg = std::move(arg);
        b->onClick.calls.push_back(std::move(call));
    }
    if (!caption.empty()) {
        RectTransform* c = UiStretch("Text", rt->gameObject());
        Label(c, caption, fontSize, Color::white(), TextAnchor::MiddleCenter, true);
    }
    return b;
}

}  // namespace ew::content
