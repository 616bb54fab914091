/*
 * Reads glTF 2.0, text or binary, into a Model and builds a template tree of game objects from it.
 * Load fetches the bytes; LoadFromMemory then makes textures, the materials that use them, meshes
 * and finally nodes, in that order because later stages refer to earlier ones by number. Space is
 * converted by mirroring x, and vertices, normals and nodes must agree on that. A file that cannot
 * be used gives null, while a faulty primitive is logged and left out. GetTemplate turns the node
 * list into objects and keeps the result for the current world.
 */
#include "platform/render/model.h"

#include <tiny_gltf.h>

#include <cstring>
#include <filesystem>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <limits>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/read_file.h"
#include "platform/core/world.h"
#include "platform/data/asset.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture2d.h"

namespace ew {

namespace {

// Whether `count` elements of `size` bytes, `stride` apart from offset + offset2, lie inside a
// buffer of `bufSize` bytes. Each step is checked for overflow: offsets near SIZE_MAX must not
// wrap around to a small number that passes.
bool FitsInBuffer(size_t bufSize, size_t offset, size_t offset2, size_t stride, size_t count, size_t size) {
    // No elements touch no bytes. Leaving here also keeps count - 1 from wrapping to a huge number
    // below.
    if (count == 0) return true;
    size_t base, span, end;
    if (__builtin_add_overflow(offset, offset2, &base)) return false;
    // The last element needs only its own size, not a whole stride, hence count - 1 steps. Two
    // 12-byte positions 24 apart from offset 12 give base 12, span 24 and end 36 + 12 = 48, which
    // just fits a buffer of 48 bytes.
    if (__builtin_mul_overflow(stride, count - 1, &span)) return false;
    if (__builtin_add_overflow(base, span, &end) || __builtin_add_overflow(end, size, &end)) return false;
    return end <= bufSize;
}

// Reads accessor element i as up to 4 floats (normalised integers become 0..1).
bool ReadAccessor(const tinygltf::Model& m, int index, std::vector<Vector4>& out, int& components) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size())) return false;
    const auto& a = m.accessors[static_cast<size_t>(index)];
    // glTF allows an accessor without a buffer view (zeros or sparse values); its view index is
    // negative and the read is refused.
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) return false;
    const auto& bv = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (bv.buffer < 0 || bv.buffer >= static_cast<int>(m.buffers.size())) return false;
    const auto& buf = m.buffers[static_cast<size_t>(bv.buffer)].data;
    components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    const int csize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    // An unknown type comes back from the library as -1. More than four components, as in a 3x3
    // matrix, would write past the Vector4 in the loop below.
    if (components <= 0 || components > 4 || csize <= 0) return false;
    // A stride of 0 means packed elements: three floats give 3 * 4 = 12 bytes.
    const size_t stride = bv.byteStride ? bv.byteStride : static_cast<size_t>(components * csize);
    if (!FitsInBuffer(buf.size(), bv.byteOffset, a.byteOffset, stride, a.count,
                      static_cast<size_t>(components * csize)))
        return false;
    const size_t base = bv.byteOffset + a.byteOffset;
    // Components the accessor lacks keep these values, so a two-component element 5, 7 reads as 5,
    // 7, 0, 1.
    out.assign(a.count, Vector4(0, 0, 0, 1));
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = buf.data() + base + stride * i;
        for (int c = 0; c < components; ++c) {
            const unsigned char* q = p + c * csize;
            float v = 0;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    // Copied bytewise, since nothing here ensures that q is aligned for a float.
                    std::memcpy(&v, q, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    v = a.normalized ? q[0] / 255.0f : q[0];
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t s;
                    std::memcpy(&s, q, 2);
                    v = a.normalized ? s / 65535.0f : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    uint32_t s;
                    std::memcpy(&s, q, 4);
                    v = static_cast<float>(s);
                    break;
                }
                // Signed and double components end the read. By then out already has its full
                // size, so callers must go by the result, not by whether out is filled.
                default:
                    return false;
            }
            out[i][c] = v;
        }
    }
    return true;
}

// Reads integers straight into 32 bits instead of through ReadAccessor's floats, which hold every
// whole number only up to 16,777,216; a larger index would be rounded to another vertex.
bool ReadIndices(const tinygltf::Model& m, int index, std::vector<uint32_t>& out) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size())) return false;
    const auto& a = m.accessors[static_cast<size_t>(index)];
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) return false;
    const auto& bv = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (bv.buffer < 0 || bv.buffer >= static_cast<int>(m.buffers.size())) return false;
    const auto& buf = m.buffers[static_cast<size_t>(bv.buffer)].data;
    const int csize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    const size_t stride = bv.byteStride ? bv.byteStride : static_cast<size_t>(csize);
    // The size is tested before FitsInBuffer runs: an unknown type gives -1, which as a size_t is
    // an enormous stride and element size.
    if (csize <= 0 ||
        !FitsInBuffer(buf.size(), bv.byteOffset, a.byteOffset, stride, a.count, static_cast<size_t>(csize)))
        return false;
    const size_t base = bv.byteOffset + a.byteOffset;
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* q = buf.data() + base + stride * i;
        if (csize == 1)
            out[i] = q[0];
        else if (csize == 2) {
            uint16_t s;
            std::memcpy(&s, q, 2);
            out[i] = s;
        } else {
            uint32_t s;
            std::memcpy(&s, q, 4);
            out[i] = s;
        }
    }
    return true;
}

// Pictures named by a path are left to the asset cache (a chunk's roads name the same
// pictures as the last chunk's); embedded ones are decoded as the reader would.
bool DecodeEmbeddedOnly(tinygltf::Image* image, const int index, std::string* err, std::string* warn,
                        int width, int height, const unsigned char* bytes, int size, void* user) {
    // Reports success with no pixels stored. LoadFromMemory takes a set uri together with an empty
    // image as the sign that the picture is still to be fetched by path.
    if (!image->uri.empty()) return true;
    return tinygltf::LoadImageData(image, index, err, warn, width, height, bytes, size, user);
}

// Files a model names (buffers, pictures) are read with the game's own reader: the library's
// asks for the size of a folder, gets -1 and tries to allocate it.
bool ReadNamedFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void*) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) {
        if (err) *err += "cannot read \"" + path + "\"\n";
        return false;
    }
    out->assign(bytes->begin(), bytes->end());
    return true;
}

// The asset path of a picture file, when it lies within the asset tree.
std::string AssetPathOf(const std::string& baseDir, const std::string& uri) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Both paths are made canonical so that links and ".." are resolved before they are compared.
    // With root /g/assets and baseDir /g/assets/cars, the uri ../img/a.png becomes
    // /g/assets/img/a.png and the result is img/a.png. The weak form accepts a file that does not
    // exist.
    const fs::path root = fs::weakly_canonical(fs::path(Assets::Root()), ec);
    if (ec) return {};
    const fs::path full = fs::weakly_canonical(fs::path(baseDir) / uri, ec);
    if (ec) return {};
    const fs::path rel = full.lexically_relative(root);
    // A path outside the root comes out as ../other/a.png, and one with nothing in common as
    // empty; both give an empty result, which the caller reports.
    if (rel.empty() || rel.native().rfind("..", 0) == 0) return {};
    return rel.generic_string();
}

// Brightens a linear value with a 2.2 power curve: 0.5 becomes about 0.73, while 0 and 1 stay put.
// Negative input is raised to 0 first, as a fractional power of it would be NaN.
float ToGamma(double linear) {
    return std::pow(static_cast<float>(std::max(linear, 0.0)), 1.0f / 2.2f);
}

}  // namespace

std::unique_ptr<Model> Model::Load(const std::string& fullPath, const std::string& assetPath) {
    auto bytes = ReadFileBytes(fullPath);
    if (!bytes) {
        Debug::LogError("Model \"{}\": cannot read glTF: cannot open {}", assetPath, fullPath);
        return nullptr;
    }
    // The ending picks the parser: exactly .glb is read as binary, anything else as JSON text. The
    // file's folder goes along as the base for the relative names inside it.
    const bool binary = fullPath.size() >= 4 && fullPath.compare(fullPath.size() - 4, 4, ".glb") == 0;
    return LoadFromMemory(bytes->data(), bytes->size(), binary,
                          std::filesystem::path(fullPath).parent_path().string(), assetPath);
}

std::unique_ptr<Model> Model::LoadFromMemory(const unsigned char* data, size_t size, bool binary,
                                             const std::string& baseDir, const std::string& assetPath) {
    // The library takes the length as an unsigned int. A larger size would be cut by the cast
    // below and only part of the file parsed.
    if (size > std::numeric_limits<unsigned int>::max()) {
        Debug::LogError("Model \"{}\": cannot read glTF: the file is too large", assetPath);
        return nullptr;
    }
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&DecodeEmbeddedOnly, nullptr);
    loader.SetFsCallbacks({&tinygltf::FileExists, &tinygltf::ExpandFilePath, &ReadNamedFile,
                           &tinygltf::WriteWholeFile, nullptr});
    tinygltf::Model g;
    std::string err, warn;
    const auto length = static_cast<unsigned int>(size);
    const bool ok = binary ? loader.LoadBinaryFromMemory(&g, &err, &warn, data, length, baseDir)
                           : loader.LoadASCIIFromString(&g, &err, &warn, reinterpret_cast<const char*>(data),
                                                        length, baseDir);
    if (!ok) {
        Debug::LogError("Model \"{}\": cannot read glTF: {}", assetPath, err.empty() ? "unknown error" : err);
        return nullptr;
    }
    // The reader takes older files without a word and gives an empty model; say why instead.
    if (g.asset.version.empty() || g.asset.version[0] != '2') {
        Debug::LogError(
            "Model \"{}\": glTF version \"{}\" is not supported (2.0 is); nothing of it was loaded",
            assetPath, g.asset.version);
        return nullptr;
    }
    // The node walk falls back to scene 0, so at least one scene must exist before it gets there.
    if (g.scenes.empty()) {
        Debug::LogError("Model \"{}\": the glTF file has no scene; nothing of it was loaded", assetPath);
        return nullptr;
    }
    if (!warn.empty()) Debug::LogWarning("Model \"{}\": {}", assetPath, warn);
    auto model = std::make_unique<Model>();
    model->path = assetPath;
    // Set before the textures and meshes are made, because unnamed ones borrow it: cars/van.glb
    // gives van, then van_tex0 or van_mesh0.
    model->SetName(std::filesystem::path(assetPath).stem().string());

    // Textures: pixels flipped to bottom row first, as Texture2D keeps them.
    std::vector<bool> linear(g.textures.size(), false);
    // Whether a texture holds colour is known only from the materials that use it, and the flag is
    // needed when the texture is constructed, so this pass comes first.
    for (auto& mat : g.materials)
        if (mat.normalTexture.index >= 0 && mat.normalTexture.index < static_cast<int>(linear.size()))
            linear[static_cast<size_t>(mat.normalTexture.index)] = true;
    // Gets one entry for each glTF texture, null where there is no picture, so that a material's
    // texture number can index it directly. model->textures holds only the ones owned here and
    // cannot be indexed that way.
    std::vector<Texture2D*> slots;  // per glTF texture: decoded here or shared
    for (size_t i = 0; i < g.textures.size(); ++i) {
        const int src = g.textures[i].source;
        const tinygltf::Image* im = src >= 0 && src < static_cast<int>(g.images.size())
                                        ? &g.images[static_cast<size_t>(src)]
                                        : nullptr;
        if (im && !im->uri.empty() && im->image.empty()) {
            Texture2D* shared = nullptr;
            const std::string path = AssetPathOf(baseDir, im->uri);
            if (path.empty()) {
                Debug::LogWarning("Model \"{}\": picture \"{}\" lies outside the asset folder; drawn white",
                                  assetPath, im->uri);
            } else if (linear[i]) {
                // A normal map: its data is not colour, so it gets an instance of its own.
                if (auto* t = Assets::Load<Texture2D>(path)) {
                    // Rows are copied as they are: the source is already a Texture2D, so flipping
                    // again would turn the picture upside down. The copy belongs to the model,
                    // while colour pictures from Assets are only pointed at.
                    auto own = std::make_unique<Texture2D>(t->width(), t->height(), true, true);
                    own->SetPixels32(t->pixels());
                    own->Apply();
                    own->SetName(t->Name());
                    shared = own.get();
                    model->textures.push_back(std::move(own));
                }
            } else {
                shared = Assets::Load<Texture2D>(path);
            }
            slots.push_back(shared);
            continue;
        }
        // The copy below reads one byte per channel, so deeper pictures are refused. The size test
        // keeps it within the data, and the factors are widened first so that their product cannot
        // overflow an int.
        if (!im || im->bits != 8 || im->width <= 0 || im->height <= 0 || im->component < 1 ||
            im->image.size() < static_cast<size_t>(im->width) * static_cast<size_t>(im->height) *
                                   static_cast<size_t>(im->component)) {
            Debug::LogWarning("Model \"{}\": texture {} has no usable picture; drawn white", assetPath, i);
            slots.push_back(nullptr);
            continue;
        }
        const auto& img = g.images[static_cast<size_t>(src)];
        auto t = std::make_unique<Texture2D>(img.width, img.height, true, linear[i]);
        std::vector<uint8_t> px(static_cast<size_t>(img.width) * img.height * 4);
        const int n = img.component;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                for (int c = 0; c < 4; ++c) {
                    // Takes rows from the bottom up. In a 2 by 2 picture with 3 channels, target x
                    // 1, y 0 reads pixel (2 - 1 - 0) * 2 + 1 = 3, so byte 9 onwards.
                    const size_t from = (static_cast<size_t>(img.height - 1 - y) * img.width + x) * n;
                    // A missing alpha becomes opaque, and missing colour channels repeat the
                    // first: a one-channel pixel of 90 turns into 90, 90, 90, 255.
                    uint8_t v = c < n ? img.image[from + c] : (c == 3 ? 255 : img.image[from]);
                    px[(static_cast<size_t>(y) * img.width + x) * 4 + c] = v;
                }
        t->SetPixels32(px);
        t->Apply();
        t->SetName(img.name.empty() ? std::string(model->Name()) + "_tex" + std::to_string(i) : img.name);
        slots.push_back(t.get());
        model->textures.push_back(std::move(t));
    }
    auto tex = [&](int index) -> Texture2D* {
        return index >= 0 && index < static_cast<int>(slots.size()) ? slots[static_cast<size_t>(index)]
                                                                    : nullptr;
    };
    for (auto& gm : g.materials) {
        std::string shader = gm.alphaMode == "BLEND" ? "Standard/Transparent" : "Standard";
        // A shader named in the material's extras wins over the one chosen from alphaMode. A value
        // that is not a string is ignored.
        if (gm.extras.Has("shader") && gm.extras.Get("shader").IsString())
            shader = gm.extras.Get("shader").Get<std::string>();
        auto m = std::make_unique<Material>(Shader::Find(shader));
        m->SetName(gm.name);
        // glTF gives colour factors in linear light, so red, green and blue go through ToGamma.
        // Alpha is coverage, not light, and is passed on unchanged.
        const auto& f = gm.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4)
            m->SetColor("_Color",
                        Color(ToGamma(f[0]), ToGamma(f[1]), ToGamma(f[2]), static_cast<float>(f[3])));
        if (Texture2D* t = tex(gm.pbrMetallicRoughness.baseColorTexture.index)) m->SetTexture("_MainTex", t);
        const auto& e = gm.emissiveFactor;
        // A black factor, glTF's default, is not stored, which leaves the property open for the
        // test after the emission picture is set.
        if (e.size() == 3 && (e[0] > 0 || e[1] > 0 || e[2] > 0))
            m->SetColor("_EmissionColor", Color(ToGamma(e[0]), ToGamma(e[1]), ToGamma(e[2])));
        if (Texture2D* t = tex(gm.emissiveTexture.index)) {
            m->SetTexture("_EmissionMap", t);
            // White lets the picture show unchanged where no factor was stored. This has to follow
            // the factor's own step, or it would run before there was a colour to find.
            if (!m->HasProperty("_EmissionColor")) m->SetColor("_EmissionColor", Color::white());
        }
        if (gm.alphaMode == "MASK") m->SetFloat("_Cutoff", static_cast<float>(gm.alphaCutoff));
        // Glossiness is the opposite of roughness: 0.3 rough gives 0.7 glossy, and fully rough
        // gives 0.
        m->SetFloat("_Glossiness", 1.0f - static_cast<float>(gm.pbrMetallicRoughness.roughnessFactor));
        model->materials.push_back(std::move(m));
    }

    // For each mesh, the glTF material number of each primitive kept, in sub-mesh order. It is
    // filled in step with subs, so a skipped primitive must add to neither.
    std::vector<std::vector<int>> meshMaterials(g.meshes.size());
    for (size_t mi = 0; mi < g.meshes.size(); ++mi) {
        const auto& gmesh = g.meshes[mi];
        auto mesh = std::make_unique<Mesh>();
        mesh->SetName(gmesh.name.empty() ? std::string(model->Name()) + "_mesh" + std::to_string(mi)
                                         : gmesh.name);
        std::vector<std::vector<uint32_t>> subs;
        bool anyColor = false;
        for (const auto& prim : gmesh.primitives) {
            // An unset mode arrives as -1 and counts as triangles, which is glTF's default.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) {
                Debug::LogWarning("Model \"{}\": mesh \"{}\" has a non-triangle primitive; skipped",
                                  assetPath, gmesh.name);
                continue;
            }
            auto pos = prim.attributes.find("POSITION");
            std::vector<Vector4> p, n, t, c;
            int pc = 0, nc = 0, tc = 0, cc = 0;
            if (pos == prim.attributes.end() || !ReadAccessor(g, pos->second, p, pc) || pc != 3) {
                Debug::LogError("Model \"{}\": mesh \"{}\" has a primitive without usable positions; skipped",
                                assetPath, gmesh.name);
                continue;
            }
            // Where this primitive's vertices start in the merged mesh. It shifts the indices
            // later and marks where to cut back if they turn out unusable.
            const uint32_t base = static_cast<uint32_t>(mesh->vertices.size());
            auto it = prim.attributes.find("NORMAL");
            // An optional stream counts only if it has one element per position; otherwise the
            // loop below would read past its end. Defaults stand in for it.
            bool hasN =
                it != prim.attributes.end() && ReadAccessor(g, it->second, n, nc) && n.size() == p.size();
            it = prim.attributes.find("TEXCOORD_0");
            bool hasT =
                it != prim.attributes.end() && ReadAccessor(g, it->second, t, tc) && t.size() == p.size();
            it = prim.attributes.find("COLOR_0");
            bool hasC =
                it != prim.attributes.end() && ReadAccessor(g, it->second, c, cc) && c.size() == p.size();
            anyColor |= hasC;
            for (size_t i = 0; i < p.size(); ++i) {
                // x is negated to go from glTF's right-handed space to a left-handed one. Normals
                // and node transforms are mirrored the same way.
                mesh->vertices.emplace_back(-p[i].x, p[i].y, p[i].z);
                mesh->normals.push_back(hasN ? Vector3(-n[i].x, n[i].y, n[i].z) : Vector3(0, 1, 0));
                // v is turned over because the pictures are kept bottom row first: 0.25 from the
                // top becomes 0.75 from the bottom.
                mesh->uv.push_back(hasT ? Vector2(t[i].x, 1.0f - t[i].y) : Vector2(0));
                mesh->colors.push_back(hasC ? Color(c[i].x, c[i].y, c[i].z, cc == 4 ? c[i].w : 1.0f)
                                            : Color::white());
            }
            std::vector<uint32_t> idx;
            if (prim.indices >= 0) {
                if (!ReadIndices(g, prim.indices, idx)) {
                    Debug::LogError("Model \"{}\": mesh \"{}\" has unreadable indices; primitive skipped",
                                    assetPath, gmesh.name);
                    // The vertices went in before the indices were read. Left behind, they would
                    // stay in the mesh with no triangle using them.
                    mesh->vertices.resize(base), mesh->normals.resize(base), mesh->uv.resize(base),
                        mesh->colors.resize(base);
                    continue;
                }
            } else {
                // Without an index list the vertices are taken in order, three to a triangle.
                // Writing that out as indices lets the winding and offset steps below serve both
                // cases.
                for (uint32_t i = 0; i < p.size(); ++i) idx.push_back(i);
            }
            // Drops one or two leftover indices that make no whole triangle: 8 / 3 * 3 = 6.
            idx.resize(idx.size() / 3 * 3);
            // Mirroring x with the change of handedness leaves the picture as it was, so glTF's
            // counter-clockwise fronts would still be counter-clockwise on screen; this renderer's
            // fronts are clockwise, so each triangle's winding is reversed.
            for (size_t k = 0; k + 2 < idx.size(); k += 3) std::swap(idx[k + 1], idx[k + 2]);
            bool bad = false;
            // Each index is tested against this primitive's own count before it is shifted. With
            // base 100 and 50 vertices, 49 becomes 149, while 50 is refused; tested after the
            // shift against the whole mesh, a wrong index could pass by landing on another
            // primitive's vertices.
            for (auto& v : idx) {
                if (v >= p.size()) bad = true;
                v += base;
            }
            if (bad) {
                Debug::LogError("Model \"{}\": mesh \"{}\" indexes past its vertices; primitive skipped",
                                assetPath, gmesh.name);
                mesh->vertices.resize(base), mesh->normals.resize(base), mesh->uv.resize(base),
                    mesh->colors.resize(base);
                continue;
            }
            subs.push_back(std::move(idx));
            meshMaterials[mi].push_back(prim.material);
            if (!hasN) mesh->normals.clear();
        }
        // The sizes differ when a primitive without normals is followed by one that has them: 4
        // and then 6 vertices leave 6 normals for 10 vertices. Such a list no longer lines up, so
        // it is dropped and worked out afresh below.
        if (!mesh->normals.empty() && mesh->normals.size() != mesh->vertices.size()) mesh->normals.clear();
        // All white reads as none: such a mesh takes its colour per instance (a renderer's tint).
        if (!anyColor) mesh->colors.clear();
        mesh->SetSubMeshCount(static_cast<int>(subs.size()));
        for (size_t s = 0; s < subs.size(); ++s) mesh->SetTriangles(std::move(subs[s]), static_cast<int>(s));
        // Has to come after the triangles are set, since the normals are derived from them.
        // MarkChanged goes last because the vertex vectors were filled directly.
        if (mesh->normals.empty()) mesh->RecalculateNormals();
        mesh->MarkChanged();
        // Added even if no primitive was kept, because nodes and meshMaterials refer to meshes by
        // their glTF number.
        model->meshes.push_back(std::move(mesh));
    }

    // Nodes of the default scene, parents first.
    const int si =
        g.defaultScene >= 0 && g.defaultScene < static_cast<int>(g.scenes.size()) ? g.defaultScene : 0;
    // Without a valid default the first scene is used. Nodes that cannot be reached from the
    // chosen scene's roots are not loaded.
    const std::vector<int>& roots = g.scenes[static_cast<size_t>(si)].nodes;
    std::vector<std::pair<int, int>> queue;  // gltf node, parent index in model->nodes
    queue.reserve(g.nodes.size());           // each node once in a well-formed file
    for (int r : roots) queue.emplace_back(r, -1);
    std::vector<bool> seen(g.nodes.size(), false);
    // Walks by index because the queue grows inside the loop. With root 2 and its child 0 the
    // queue is (2, -1), (0, 0): glTF node 2 becomes nodes[0], and glTF node 0 becomes nodes[1]
    // with parent 0.
    for (size_t qi = 0; qi < queue.size(); ++qi) {
        // Takes a copy, as adding children below may move the queue's storage.
        auto [gi, parent] = queue[qi];
        // A node listed twice keeps the first parent that reached it. This also ends the walk on a
        // file whose nodes form a loop, since a node queues its children only once.
        if (gi < 0 || gi >= static_cast<int>(g.nodes.size()) || seen[static_cast<size_t>(gi)]) continue;
        seen[static_cast<size_t>(gi)] = true;
        const auto& gn = g.nodes[static_cast<size_t>(gi)];
        Node n;
        n.name = gn.name.empty() ? "Node" + std::to_string(gi) : gn.name;
        n.parent = parent;
        Vector3 t(0), s(1);
        Quaternion r(1, 0, 0, 0);
        // glTF and glm both store matrices column by column, so the 16 values are copied in order.
        // Skew and perspective are split off and dropped, as Node has no place for them.
        if (gn.matrix.size() == 16) {
            Matrix4x4 m;
            for (int k = 0; k < 16; ++k)
                glm::value_ptr(m)[k] = static_cast<float>(gn.matrix[static_cast<size_t>(k)]);
            Vector3 skew;
            Vector4 persp;
            glm::decompose(m, s, r, t, skew, persp);
        } else {
            if (gn.translation.size() == 3)
                t = Vector3(gn.translation[0], gn.translation[1], gn.translation[2]);
            // glTF stores x, y, z, w, while this constructor takes w first.
            if (gn.rotation.size() == 4)
                r = Quaternion(static_cast<float>(gn.rotation[3]), static_cast<float>(gn.rotation[0]),
                               static_cast<float>(gn.rotation[1]), static_cast<float>(gn.rotation[2]));
            if (gn.scale.size() == 3) s = Vector3(gn.scale[0], gn.scale[1], gn.scale[2]);
        }
        // The node's share of the x mirroring done to the vertices. Without it, parts would sit on
        // the wrong side of their parent.
        n.position = Vector3(-t.x, t.y, t.z);
        // Mirroring x keeps turns about x and reverses those about y and z: a quarter turn about
        // y, (0.71, 0, 0.71, 0), becomes (0.71, 0, -0.71, 0). Scale has no direction and stays.
        n.rotation = Quaternion(r.w, r.x, -r.y, -r.z);
        n.scale = s;
        if (gn.extras.Has("active") && gn.extras.Get("active").IsBool())
            n.active = gn.extras.Get("active").Get<bool>();
        if (gn.extras.Has("castShadows") && gn.extras.Get("castShadows").IsBool())
            n.castShadows = gn.extras.Get("castShadows").Get<bool>();
        if (gn.mesh >= 0 && gn.mesh < static_cast<int>(model->meshes.size())) {
            n.mesh = gn.mesh;
            // One entry per sub-mesh, in order. A missing or out-of-range material is kept as -1
            // so that the ones after it do not slide onto the wrong sub-mesh.
            for (int mat : meshMaterials[static_cast<size_t>(gn.mesh)])
                n.materials.push_back(mat >= 0 && mat < static_cast<int>(model->materials.size()) ? mat : -1);
        }
        // Taken before the node is added, so it is the index the node is about to get; its
        // children carry it as their parent.
        const int self = static_cast<int>(model->nodes.size());
        model->nodes.push_back(std::move(n));
        for (int c : gn.children) queue.emplace_back(c, self);
    }
    // Breadth-first order already puts parents before children.
    return model;
}

// Builds the object tree on first use and hands the same root back while the world stays the same;
// another world gets a new tree in its own template scene. Returns null when there is no current
// world. The objects refer to the model's own meshes and materials rather than to copies.
GameObject* Model::GetTemplate() {
    World* w = World::Current();
    if (!w) return nullptr;
    if (template_ && builtFor_ == w) return template_.get();
    auto* root = new GameObject(Name(), w->templateScene());
    std::vector<GameObject*> made;
    made.reserve(nodes.size());
    // Adds one object to made per node, so both lists share their numbering. Because parents come
    // first in nodes, made already holds the parent when a child asks for it.
    for (const Node& n : nodes) {
        auto* go = new GameObject(n.name, w->templateScene());
        GameObject* parent = n.parent >= 0 ? made[static_cast<size_t>(n.parent)] : root;
        go->transform()->SetParent(parent->transform(), false);
        // The stored values are relative to the parent, hence the local setters.
        go->transform()->SetLocalPositionAndRotation(n.position, n.rotation);
        go->transform()->SetLocalScale(n.scale);
        if (n.mesh >= 0) {
            go->AddComponent<MeshFilter>()->sharedMesh = meshes[static_cast<size_t>(n.mesh)].get();
            auto* mr = go->AddComponent<MeshRenderer>();
            mr->castShadows = n.castShadows;
            // Filled in sub-mesh order, with null for -1 to hold the place.
            for (int m : n.materials)
                mr->sharedMaterials.emplace_back(m >= 0 ? materials[static_cast<size_t>(m)].get() : nullptr);
        }
        if (!n.active) go->SetActive(false);
        made.push_back(go);
    }
    // Stored only once the tree is complete, together with the world that the test at the top
    // compares against.
    template_ = root;
    builtFor_ = w;
    return root;
}

}  // namespace ew
