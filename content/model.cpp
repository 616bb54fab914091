/*
 * Keeps a tree of named nodes with their meshes and a shared material list, and writes it all as
 * one binary glTF file. Nodes refer to each other by index, with the root at 0, and Add hands out
 * the index that later calls use as a parent. WriteGlb emits materials and nodes in their stored
 * order, so the material numbers in the meshes and the child indices in the nodes go into the file
 * unchanged. The file is mirrored in x, while the matrices and bounds computed here are not.
 */
#include "model.h"

#include <tiny_gltf.h>

#include <cstdio>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

namespace ew::content {

Model::Model(std::string rootName) {
    Node r;
    r.name = std::move(rootName);
    nodes_.push_back(std::move(r));
}

// `parent` must be the index of an existing node, 0 for the root; it is not checked. Nodes are
// only ever appended here, so indices handed out earlier stay good.
int Model::Add(const std::string& name, int parent, vec3 position, quat rotation) {
    Node n;
    n.name = name;
    n.position = position;
    n.rotation = rotation;
    n.parent = parent;
    nodes_.push_back(std::move(n));
    int id = static_cast<int>(nodes_.size() - 1);
    nodes_[static_cast<size_t>(parent)].children.push_back(id);
    return id;
}

// The first node added under the name wins, and the root takes part in the search; -1 means no
// match.
int Model::Find(const std::string& name) const {
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].name == name) return static_cast<int>(i);
    return -1;
}

// The name alone is the key: asking again with the same name returns the first entry, whatever
// colour or texture the new definition carries.
int Model::Mat(const MaterialDef& m) {
    for (size_t i = 0; i < materials_.size(); ++i)
        if (materials_[i].name == m.name) return static_cast<int>(i);
    materials_.push_back(m);
    return static_cast<int>(materials_.size() - 1);
}

// Climbs from the node to the root and puts each parent's transform in front of what has been
// gathered. Scale acts first, then rotation, then translation, as in glTF. A node at (1, 0, 0)
// under a parent at (0, 2, 0) ends up at (1, 2, 0) if nothing is turned or scaled.
glm::mat4 Model::ModelMatrix(int n) const {
    glm::mat4 m(1.0f);
    for (int i = n; i >= 0; i = nodes_[static_cast<size_t>(i)].parent) {
        const Node& nd = nodes_[static_cast<size_t>(i)];
        glm::mat4 local = glm::translate(glm::mat4(1.0f), nd.position) * glm::mat4_cast(nd.rotation) *
                          glm::scale(glm::mat4(1.0f), nd.scale);
        m = local * m;
    }
    return m;
}

// Transforms every vertex into model space, so rotated parts are measured by their real corners. A
// model without vertices gives a box of zero size at the origin.
void Model::Bounds(vec3& lo, vec3& hi) const {
    lo = vec3(1e9f), hi = vec3(-1e9f);
    bool any = false;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        glm::mat4 m = ModelMatrix(static_cast<int>(i));
        for (auto& v : nodes_[i].mesh.vertices) {
            vec3 p = vec3(m * glm::vec4(v.pos, 1));
            lo = glm::min(lo, p), hi = glm::max(hi, p);
            any = true;
        }
    }
    if (!any) lo = hi = vec3(0);
}

size_t Model::TriangleCount() const {
    size_t n = 0;
    for (auto& nd : nodes_) n += nd.mesh.TriangleCount();
    return n;
}

namespace {

// Copies JSON recursively into the writer's own value type; null becomes an empty value. Whole
// numbers must fit an int.
tinygltf::Value ToValue(const nlohmann::json& j) {
    if (j.is_boolean()) return tinygltf::Value(j.get<bool>());
    // Has to come before the general number test, which is true for integers too and would store
    // them as doubles.
    if (j.is_number_integer()) return tinygltf::Value(j.get<int>());
    if (j.is_number()) return tinygltf::Value(j.get<double>());
    if (j.is_string()) return tinygltf::Value(j.get<std::string>());
    if (j.is_array()) {
        tinygltf::Value::Array a;
        for (auto& e : j) a.push_back(ToValue(e));
        return tinygltf::Value(std::move(a));
    }
    if (j.is_object()) {
        tinygltf::Value::Object o;
        for (auto& [k, v] : j.items()) o[k] = ToValue(v);
        return tinygltf::Value(std::move(o));
    }
    return tinygltf::Value();
}

// Pads to a multiple of four before each block, because glTF wants float and 32-bit index data
// aligned to their size. After 10 bytes, for instance, the next block starts at 12.
struct BufferWriter {
    std::vector<unsigned char>& data;
    size_t Append(const void* p, size_t n) {
        while (data.size() % 4) data.push_back(0);
        size_t off = data.size();
        data.resize(off + n);
        std::memcpy(data.data() + off, p, n);
        return off;
    }
};

// Appends the bytes to buffer 0 and describes them with a view; `target` tells the reader whether
// they are vertex or index data. Returns the view's index for an accessor.
int AddView(tinygltf::Model& g, BufferWriter& w, const void* p, size_t n, int target) {
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = w.Append(p, n);
    v.byteLength = n;
    v.target = target;
    g.bufferViews.push_back(v);
    return static_cast<int>(g.bufferViews.size() - 1);
}

}  // namespace

// Writes materials first, then one glTF node for each model node, adding mesh data to a single
// buffer on the way. Returns false when the writer cannot produce the file.
bool Model::WriteGlb(const std::string& path) const {
    tinygltf::Model g;
    g.asset.version = "2.0";
    g.asset.generator = "eightway-content";
    g.buffers.emplace_back();
    // The writer holds a reference into g.buffers, so no further buffer may be added while it is
    // in use.
    BufferWriter w{g.buffers[0].data};

    std::vector<int> imageOf;  // texture index per material texture path
    std::vector<std::string> images;
    for (const auto& m : materials_) {
        tinygltf::Material gm;
        gm.name = m.name;
        gm.pbrMetallicRoughness.baseColorFactor = {m.color.r, m.color.g, m.color.b, m.color.a};
        gm.pbrMetallicRoughness.metallicFactor = m.metallic;
        gm.pbrMetallicRoughness.roughnessFactor = m.roughness;
        gm.emissiveFactor = {m.emissive.r, m.emissive.g, m.emissive.b};
        // In glTF's default mode the alpha of the base colour is ignored, so blending has to be
        // asked for.
        if (m.transparent) gm.alphaMode = "BLEND";
        if (!m.texture.empty()) {
            // Materials with the same texture path share one image. The path list, the images and
            // the textures grow together, so one number serves for all three.
            int img = -1;
            for (size_t i = 0; i < images.size(); ++i)
                if (images[i] == m.texture) img = static_cast<int>(i);
            if (img < 0) {
                images.push_back(m.texture);
                tinygltf::Image gi;
                // every model lives in models/<group>/, two levels below the asset root
                gi.uri = "../../" + m.texture;
                gi.mimeType = "image/png";
                g.images.push_back(gi);
                tinygltf::Texture t;
                t.source = static_cast<int>(g.images.size() - 1);
                g.textures.push_back(t);
                img = static_cast<int>(images.size() - 1);
            }
            gm.pbrMetallicRoughness.baseColorTexture.index = img;
        }
        g.materials.push_back(gm);
    }

    // A copy of the data behind each mesh already written, kept for comparing, with its place in
    // g.meshes.
    struct WrittenMesh {
        std::vector<float> pos, nor, uv;
        std::vector<std::pair<int, std::vector<uint32_t>>> subs;
        int index;
    };
    std::vector<WrittenMesh> written;
    tinygltf::Scene scene;
    scene.name = nodes_[0].name;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& nd = nodes_[i];
        tinygltf::Node gn;
        gn.name = nd.name;
        // Mirroring negates x. Transforms equal to the glTF defaults are left out of the file.
        if (nd.position != vec3(0)) gn.translation = {-nd.position.x, nd.position.y, nd.position.z};
        // Under a mirror in x a rotation keeps the x part of its axis and reverses y and z, so a
        // turn of 90 degrees about y becomes one of -90.
        if (nd.rotation != quat(1, 0, 0, 0))
            gn.rotation = {nd.rotation.x, -nd.rotation.y, -nd.rotation.z, nd.rotation.w};
        if (nd.scale != vec3(1)) gn.scale = {nd.scale.x, nd.scale.y, nd.scale.z};
        for (int c : nd.children) gn.children.push_back(c);
        if (!nd.extras.is_null()) gn.extras = ToValue(nd.extras);
        const MeshBuilder& mb = nd.mesh;
        if (!mb.Empty()) {
            std::vector<float> pos, nor, uv;
            pos.reserve(mb.vertices.size() * 3);
            // Taken from the mirrored positions, because the limits in the file must match the
            // numbers stored there.
            vec3 lo(1e9f), hi(-1e9f);
            for (auto& v : mb.vertices) {
                vec3 p(-v.pos.x, v.pos.y, v.pos.z);
                lo = glm::min(lo, p), hi = glm::max(hi, p);
                pos.insert(pos.end(), {p.x, p.y, p.z});
                nor.insert(nor.end(), {-v.normal.x, v.normal.y, v.normal.z});
                uv.insert(uv.end(), {v.uv.x, v.uv.y});
            }
            // Nodes with the same mesh (left and right limbs, front and rear wheels) share one, so
            // the game draws them as one instanced batch instead of a draw each.
            std::vector<std::pair<int, std::vector<uint32_t>>> subs;
            for (auto& sm : mb.subMeshes)
                if (!sm.indices.empty()) subs.emplace_back(sm.material, sm.indices);
            bool shared = false;
            // Everything must match exactly, material numbers included, so the same shape in
            // another material still gets its own mesh.
            for (const WrittenMesh& wm : written)
                if (wm.pos == pos && wm.nor == nor && wm.uv == uv && wm.subs == subs) {
                    gn.mesh = wm.index;
                    shared = true;
                    break;
                }
            if (shared) {
                // The node is still added although its mesh is shared; skipping it would shift the
                // indices that parents use for their children.
                g.nodes.push_back(gn);
                continue;
            }
            // The mesh itself is pushed further down, so the present size is the index it will
            // get.
            written.push_back({pos, nor, uv, subs, static_cast<int>(g.meshes.size())});
            size_t count = mb.vertices.size();
            auto accessor = [&](int view, int type, size_t cnt, int comp) {
                tinygltf::Accessor a;
                a.bufferView = view;
                a.componentType = comp;
                a.count = cnt;
                a.type = type;
                g.accessors.push_back(a);
                return static_cast<int>(g.accessors.size() - 1);
            };
            // All primitives of the mesh share these three vertex accessors and differ just in
            // indices and material. The factor 4 is the size of a float in bytes.
            int aPos = accessor(AddView(g, w, pos.data(), pos.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                                TINYGLTF_TYPE_VEC3, count, TINYGLTF_COMPONENT_TYPE_FLOAT);
            // glTF requires the minimum and maximum on position accessors.
            g.accessors[static_cast<size_t>(aPos)].minValues = {lo.x, lo.y, lo.z};
            g.accessors[static_cast<size_t>(aPos)].maxValues = {hi.x, hi.y, hi.z};
            int aNor = accessor(AddView(g, w, nor.data(), nor.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                                TINYGLTF_TYPE_VEC3, count, TINYGLTF_COMPONENT_TYPE_FLOAT);
            int aUv = accessor(AddView(g, w, uv.data(), uv.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                               TINYGLTF_TYPE_VEC2, count, TINYGLTF_COMPONENT_TYPE_FLOAT);
            tinygltf::Mesh gmesh;
            gmesh.name = nd.name;
            for (auto& sm : mb.subMeshes) {
                if (sm.indices.empty()) continue;
                std::vector<uint32_t> idx = sm.indices;
                // Negating x turns counter-clockwise triangles clockwise, so two corners trade
                // places: (0, 1, 2) is written as (0, 2, 1). Otherwise the faces would point
                // inwards.
                for (size_t k = 0; k + 2 < idx.size(); k += 3)
                    std::swap(idx[k + 1], idx[k + 2]);  // mirrored frame
                int aIdx =
                    accessor(AddView(g, w, idx.data(), idx.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                             TINYGLTF_TYPE_SCALAR, idx.size(), TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
                tinygltf::Primitive p;
                p.attributes["POSITION"] = aPos;
                p.attributes["NORMAL"] = aNor;
                p.attributes["TEXCOORD_0"] = aUv;
                p.indices = aIdx;
                p.material = sm.material;
                p.mode = TINYGLTF_MODE_TRIANGLES;
                gmesh.primitives.push_back(p);
            }
            g.meshes.push_back(gmesh);
            gn.mesh = static_cast<int>(g.meshes.size() - 1);
        }
        g.nodes.push_back(gn);
    }
    // Just the root is listed; the other nodes are reached through their parents' child lists.
    scene.nodes = {0};
    g.scenes.push_back(scene);
    g.defaultScene = 0;
    tinygltf::TinyGLTF writer;
    // The geometry goes inside the file, while the images stay outside and are found by their
    // relative paths.
    return writer.WriteGltfSceneToFile(&g, path, /*embedImages=*/false, /*embedBuffers=*/true,
                                       /*prettyPrint=*/false, /*writeBinary=*/true);
}

}  // namespace ew::content
