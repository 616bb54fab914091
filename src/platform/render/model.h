#pragma once
// Model: what a .glb/.gltf file holds — meshes, materials, textures and the node tree. The tree
// becomes a template (an inactive GameObject hierarchy in the world's template scene, with
// MeshFilter/MeshRenderer on nodes that have a mesh) that World::Instantiate copies.
//
// glTF is right-handed with models facing +z; the loader mirrors x so a model keeps its front
// along +z and its right side along +x in this game's left-handed space.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture2d.h"

namespace ew {

class World;

class Model : public Asset {
public:
    struct Node {
        std::string name;
        int parent = -1;  // index into nodes, -1 for the template root's direct children
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1, 1, 1};
        int mesh = -1;
        std::vector<int> materials;  // per sub-mesh, -1 for the default material
        bool active = true;          // "active": false in the node's extras (alternative parts)
        bool castShadows = true;     // "castShadows": false in the extras (surfaces on the ground)
    };
    std::vector<std::unique_ptr<Mesh>> meshes;
    std::vector<std::unique_ptr<Material>> materials;
    // Pictures inside the file are decoded into `textures`; pictures it names by path within the
    // asset tree are the asset cache's, shared with every other model that names them.
    std::vector<std::unique_ptr<Texture2D>> textures;
    std::vector<Node> nodes;  // parents before children

    // The template root (named after the file) in the current world, built on first use and
    // again for each new World.
    GameObject* GetTemplate();

    // Reads a .glb or .gltf file; null and one error line when it cannot be used.
    static std::unique_ptr<Model> Load(const std::string& fullPath, const std::string& assetPath);
    // The same from the file's bytes (.glb when `binary`); buffers and pictures it names by
    // path are looked for in `baseDir`.
    static std::unique_ptr<Model> LoadFromMemory(const unsigned char* data, size_t size, bool binary,
                                                 const std::string& baseDir, const std::string& assetPath);

private:
    Ref<GameObject> template_;
    const World* builtFor_ = nullptr;
};

}  // namespace ew
