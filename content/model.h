#pragma once
// A model being built: named nodes (each a part with its own pivot and mesh), materials, and
// extras (collider sizes, which variant is shown). Written as binary glTF.
//
// Parts are built in the game's frame (left-handed: x right, y up, z forward; a triangle's
// (b - a) x (c - a) points out). The file is standard glTF (right-handed, +z forward, -x
// right): x is negated on write and the winding swapped; a loader undoes both.
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "mesh_builder.h"

namespace ew::content {

struct MaterialDef {
    std::string name;
    glm::vec4 color{1, 1, 1, 1};
    std::string texture;  // asset path of the base colour picture, empty for none
    glm::vec3 emissive{0, 0, 0};
    float metallic = 0.0f, roughness = 0.8f;
    bool transparent = false;
};

struct Node {
    std::string name;
    vec3 position{0};
    quat rotation{1, 0, 0, 0};
    vec3 scale{1};
    MeshBuilder mesh;
    std::vector<int> children;
    int parent = -1;
    nlohmann::json extras;  // written as glTF extras when not null
};

class Model {
public:
    explicit Model(std::string rootName);

    int root() const { return 0; }
    Node& node(int i) { return nodes_[static_cast<size_t>(i)]; }
    const Node& node(int i) const { return nodes_[static_cast<size_t>(i)]; }
    const std::deque<Node>& nodes() const { return nodes_; }
    const std::vector<MaterialDef>& materials() const { return materials_; }

    // A child node at a local position (its pivot). Returns its index.
    int Add(const std::string& name, int parent, vec3 position = vec3(0), quat rotation = quat(1, 0, 0, 0));
    MeshBuilder& Mesh(int n) { return node(n).mesh; }
    int Find(const std::string& name) const;  // -1 when absent
    // Material index by definition (same name = same material).
    int Mat(const MaterialDef& m);

    // World transform of a node inside the model.
    glm::mat4 ModelMatrix(int n) const;
    void Bounds(vec3& lo, vec3& hi) const;
    size_t TriangleCount() const;

    bool WriteGlb(const std::string& path) const;

private:
    std::deque<Node> nodes_;  // a deque: a part's mesh reference survives adding more parts
    std::vector<MaterialDef> materials_;
};

}  // namespace ew::content
