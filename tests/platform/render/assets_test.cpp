// Pictures and glTF models: orientation, node names and hierarchy, templates, bad files.
#include <stb_image_write.h>
#include <tiny_gltf.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/game_object.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model.h"
#include "platform/render/register_render.h"
#include "platform/render/texture2d.h"
#include "support/test_world.h"

namespace ew {
namespace {

// Small pictures and models are made on the fly, loaded through Texture2D and Model, and compared
// with what was put in. TempPath gives each process its own folder under the system's temporary
// one and creates it on demand, so parallel runs do not overwrite each other's files. WriteModel
// saves a complete binary model there, while TriangleGltf and LoadGltfText build a one-triangle
// text model in memory whose keys a test can spoil. The good files check mirroring, names,
// hierarchy, flags and sharing between copies. The bad ones check that a load fails or drops its
// geometry and leaves a log line naming the model.
std::string TempPath(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("ew_render_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

TEST(Texture2DTest, PngRowsArriveBottomFirst) {
    // 2x2: top row red, green; bottom row blue, white (files store the top row first).
    const unsigned char px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const std::string path = TempPath("quad.png");
    // The last argument is the row stride in bytes: 2 pixels of 4 channels make 8.
    ASSERT_TRUE(stbi_write_png(path.c_str(), 2, 2, 4, px, 8));
    Texture2D t;
    ASSERT_TRUE(t.LoadFromFile(path));
    EXPECT_EQ(t.width(), 2);
    // Row 0 of the file ends up at y = height - 1, so red, the first pixel stored, is read at (0,
    // 1) and blue from the second row at (0, 0).
    EXPECT_EQ(t.GetPixel(0, 1), Color::red());
    EXPECT_EQ(t.GetPixel(1, 1), Color::green());
    EXPECT_EQ(t.GetPixel(0, 0), Color::blue());
    EXPECT_EQ(t.GetNativeTexturePtr(), 0u);
}

TEST(Texture2DTest, DamagedOrMissingPicturesLeaveTheTextureAndLogWhy) {
    LogCapture log;
    // The 3x1 size serves as a marker: if a failed load replaced or resized the texture, the width
    // and the pixel at x = 2 below would no longer match.
    Texture2D t(3, 1);
    const std::vector<uint8_t> junk = {1, 2, 3, 4, 5};
    EXPECT_FALSE(t.LoadImage(junk));
    EXPECT_EQ(t.width(), 3);
    EXPECT_EQ(t.GetPixel(2, 0), Color::white());
    // The second failure goes through the file path, and its log line has to name the file that
    // could not be opened.
    EXPECT_FALSE(t.LoadFromFile(TempPath("missing.png")));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "missing.png"));
}

// A model with "Body" (mesh, red material) holding "Wheel" at +1 m on glTF's x axis.
std::string WriteModel() {
    // Everything in glTF refers to everything else by index, so the order in which parts are
    // pushed here decides what the numbers below mean.
    tinygltf::Model m;
    const float pos[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t idx[] = {0, 1, 2};
    tinygltf::Buffer buf;
    // 36 bytes of positions and 6 of indices make 42; the 2 extra bytes, zeroed by resize, round
    // the buffer up to 44, a multiple of 4 as the binary container's chunks require.
    buf.data.resize(sizeof pos + sizeof idx + 2);
    std::memcpy(buf.data.data(), pos, sizeof pos);
    std::memcpy(buf.data.data() + sizeof pos, idx, sizeof idx);
    m.buffers.push_back(buf);
    tinygltf::BufferView vp, vi;
    vp.buffer = 0, vp.byteOffset = 0, vp.byteLength = sizeof pos, vp.target = TINYGLTF_TARGET_ARRAY_BUFFER;
    // The indices start at byte 36, right after the positions, which is also a multiple of their
    // 2-byte size as glTF demands.
    vi.buffer = 0, vi.byteOffset = sizeof pos, vi.byteLength = sizeof idx,
    vi.target = TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER;
    m.bufferViews = {vp, vi};
    tinygltf::Accessor ap, ai;
    ap.bufferView = 0, ap.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT, ap.count = 3,
    ap.type = TINYGLTF_TYPE_VEC3;
    // glTF requires the bounds on a position accessor. They must agree with the data: x runs from
    // 0 to 1 here and is expected to run from -1 to 0 once loaded.
    ap.minValues = {0, 0, 0}, ap.maxValues = {1, 1, 0};
    ai.bufferView = 1, ai.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, ai.count = 3,
    ai.type = TINYGLTF_TYPE_SCALAR;
    m.accessors = {ap, ai};
    tinygltf::Material mat;
    mat.name = "Paint";
    mat.pbrMetallicRoughness.baseColorFactor = {1, 0, 0, 1};
    m.materials.push_back(mat);
    tinygltf::Primitive prim;
    // The attribute and the indices name accessors, 0 and 1 in m.accessors, not buffer views.
    prim.attributes["POSITION"] = 0;
    prim.indices = 1;
    prim.material = 0;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    tinygltf::Mesh mesh;
    mesh.name = "BodyMesh";
    mesh.primitives.push_back(prim);
    m.meshes.push_back(mesh);
    tinygltf::Node body, wheel, spareRim, floor;
    // Children are positions in m.nodes, filled further down as body, wheel, spareRim, floor.
    // Changing that order without changing these numbers would hang the wrong parts under the
    // body.
    body.name = "Body", body.mesh = 0, body.children = {1, 2, 3};
    // After mirroring, this +1 on x is expected back as a local position of -1.
    wheel.name = "Wheel", wheel.translation = {1, 0, 0};
    // An alternative part the model ships switched off.
    spareRim.name = "Rim2";
    spareRim.extras = tinygltf::Value(tinygltf::Value::Object{{"active", tinygltf::Value(false)}});
    // A surface on the ground, kept out of the shadow map.
    floor.name = "Floor", floor.mesh = 0;
    // The floor reuses mesh 0, so two nodes draw geometry while the loaded model still has a
    // single mesh.
    floor.extras = tinygltf::Value(tinygltf::Value::Object{{"castShadows", tinygltf::Value(false)}});
    m.nodes = {body, wheel, spareRim, floor};
    tinygltf::Scene scene;
    // Only the body is a root of the scene; the other three nodes are reached through its
    // children.
    scene.nodes = {0};
    m.scenes.push_back(scene);
    m.defaultScene = 0;
    m.asset.version = "2.0";
    const std::string path = TempPath("bus.glb");
    tinygltf::TinyGLTF io;
    // The flags embed images and buffers, leave out pretty printing and choose the binary form, so
    // the result is one self-contained file. The check is an EXPECT because the fatal ASSERT
    // macros can only be used in functions returning void.
    EXPECT_TRUE(io.WriteGltfSceneToFile(&m, path, true, true, false, true));
    return path;
}

class ModelTest : public test::TestWorld {
public:
    // Runs before each test body, so the render types are registered by the time a model creates
    // its mesh filters and renderers.
    void SetUp() override { RegisterRenderTypes(); }
};

TEST_F(ModelTest, NodesBecomeANamedTemplateThatInstantiateCopies) {
    // The second argument is the model's name as the rest of the program knows it, separate from
    // the path on disk. The root object takes its name from it, without folder and extension:
    // "bus".
    auto model = Model::Load(WriteModel(), "models/bus.glb");
    ASSERT_TRUE(model);
    ASSERT_EQ(model->meshes.size(), 1u);
    EXPECT_EQ(model->meshes[0]->TriangleCount(), 1);
    // x is mirrored into the left-handed space.
    EXPECT_FLOAT_EQ(model->meshes[0]->bounds().min().x, -1.0f);

    GameObject* root = model->GetTemplate();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Name(), "bus");
    // The template sits in the world's template scene; only the copy made further down is expected
    // to be active in the hierarchy.
    EXPECT_EQ(root->scene(), world->templateScene());
    EXPECT_EQ(model->GetTemplate(), root) << "built once per world";
    Transform* body = root->transform()->Find("Body");
    ASSERT_TRUE(body);
    Transform* wheel = body->Find("Wheel");
    ASSERT_TRUE(wheel);
    // A path with a slash walks down one child per part, so it must reach the same transform as
    // the two separate Find calls.
    EXPECT_EQ(root->transform()->Find("Body/Wheel"), wheel);
    EXPECT_EQ(wheel->LocalPosition(), Vector3(-1, 0, 0));
    // Find has to return inactive children too, or the spare part could not be looked up and
    // switched on.
    ASSERT_TRUE(body->Find("Rim2"));
    EXPECT_FALSE(body->Find("Rim2")->gameObject()->activeSelf()) << "parts marked inactive stay hidden";
    EXPECT_TRUE(wheel->gameObject()->activeSelf());
    auto* mr = body->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_TRUE(mr);
    ASSERT_TRUE(mr->sharedMaterial());
    EXPECT_EQ(mr->sharedMaterial()->color(), Color::red());
    // The body carries no castShadows mark, so this checks the default, against which the marked
    // floor below differs.
    EXPECT_TRUE(mr->castShadows);
    ASSERT_TRUE(body->Find("Floor"));
    auto* floor = body->Find("Floor")->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_TRUE(floor);
    EXPECT_FALSE(floor->castShadows) << "a node marked so casts no shadow";

    GameObject* copy = world->Instantiate(root, {10, 0, 0}, Quat::identity);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->activeInHierarchy());
    auto* copyBody = copy->transform()->Find("Body");
    ASSERT_TRUE(copyBody);
    EXPECT_TRUE(copyBody->Find("Wheel"));
    auto* cmr = copyBody->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_TRUE(cmr);
    EXPECT_EQ(cmr->sharedMaterial(), mr->sharedMaterial()) << "materials stay shared";
    // The flag read from the file has to survive copying, not just be set on the template.
    EXPECT_FALSE(copyBody->Find("Floor")->gameObject()->GetComponent<MeshRenderer>()->castShadows);
    // The copy's filter points at the model's own mesh, not at a duplicate of it.
    EXPECT_EQ(copyBody->gameObject()->GetComponent<MeshFilter>()->mesh(), model->meshes[0].get());
}

TEST_F(ModelTest, DamagedFilesAreReportedAndGiveNothing) {
    const std::string path = TempPath("broken.glb");
    { std::ofstream(path) << "glTF but not really"; }
    // The stream above is a temporary destroyed at the end of its statement, so the text is
    // flushed and the file closed before this load opens it. The text begins with the binary
    // format's own four-letter mark, but no valid header follows.
    EXPECT_EQ(Model::Load(path, "models/broken.glb"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "models/broken.glb"));
    EXPECT_EQ(Model::Load(TempPath("absent.glb"), "models/absent.glb"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "models/absent.glb"));
}

// A .gltf text with one triangle (positions at 0, indices at 36 of a 42-byte buffer); `$POS`,
// `$IDX` and `$TOP` are replaced by the positions accessor's and the index accessor's extra
// keys and extra top-level keys.
std::string TriangleGltf(const std::string& pos, const std::string& idx, const std::string& top) {
    // The inserted text must bring its own commas: $POS and $IDX follow a finished value, so
    // theirs starts with one, while $TOP stands before the next key, so its text ends with one.
    // The views fit exactly: 3 positions of 12 bytes are 36, 3 indices of 2 bytes are 6.
    std::string t = R"({"asset": {"version": "2.0"}, $TOP
      "buffers": [{"byteLength": 42, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIA"}],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3" $POS},
                    {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR" $IDX}],
      "meshes": [{"name": "Tri", "primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
      "nodes": [{"name": "Body", "mesh": 0}]})";
    // The first pair is spelled out so that the list's element type can be deduced; the other two
    // convert to it. Each key has to be present in the text, since replace throws when find
    // reports no match.
    for (auto [key, value] : {std::pair{"$POS", pos}, {"$IDX", idx}, {"$TOP", top}})
        t.replace(t.find(key), std::string(key).size(), value);
    return t;
}

std::unique_ptr<Model> LoadGltfText(const std::string& text) {
    // The buffer is embedded in the text as a data URI, so these models need no folder to look up
    // other files in.
    return Model::LoadFromMemory(reinterpret_cast<const unsigned char*>(text.data()), text.size(), false, "",
                                 "models/case.gltf");
}

// A picture or buffer named by a path that is a folder reads as nothing: the model loads
// (the picture white) or is refused with a line, instead of asking for memory of size -1.
TEST_F(ModelTest, APictureOrBufferNamingAFolderIsReportedNotRead) {
    // No file named x is made; asking for its path only creates the folder, whose name is then
    // taken from the parent. The "." in the models below therefore names a folder that really
    // exists.
    const std::string dir = std::filesystem::path(TempPath("x")).parent_path().string();
    std::string withPicture = TriangleGltf("", "", R"("images": [{"uri": "."}], "textures": [{"source": 0}],
      "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}], "scenes": [{"nodes": [0]}],)");
    auto m = Model::LoadFromMemory(reinterpret_cast<const unsigned char*>(withPicture.data()),
                                   withPicture.size(), false, dir, "models/folder_picture.gltf");
    ASSERT_NE(m, nullptr);
    // No level is given here, because a lost picture does not stop the model from loading, whereas
    // the lost buffer below has to be an error.
    EXPECT_TRUE(log.Contains("models/folder_picture.gltf"));
    std::string withBuffer = R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": []}],
      "buffers": [{"byteLength": 42, "uri": "."}]})";
    EXPECT_EQ(Model::LoadFromMemory(reinterpret_cast<const unsigned char*>(withBuffer.data()),
                                    withBuffer.size(), false, dir, "models/folder_buffer.gltf"),
              nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "models/folder_buffer.gltf"));
}

TEST_F(ModelTest, AccessorsReachingPastTheirBufferAreRefusedEvenWhenTheSumWrapsAround) {
    const std::string scene = R"("scenes": [{"nodes": [0]}], "scene": 0,)";
    // Without this check a broken fixture would make every case below pass for the wrong reason.
    ASSERT_TRUE(LoadGltfText(TriangleGltf("", "", scene))) << "the fixture itself loads";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // Each case spoils one accessor and leaves the other as it was. A wrapping index offset is
    // 2^64 - 6, and adding the 6 bytes of indices gives 0. An offset of 8 puts the end of the
    // positions at 8 + 36 = 44, past the 42-byte buffer. The count case adds a second "count" key
    // and relies on the later one winning.
    struct Case {
        const char* name;
        std::string pos, idx;
        const char* error;
    } cases[] = {
        // 2^64 - 12 + 12 wraps to 0, which is inside any buffer.
        {"positions offset wraps", R"(, "byteOffset": 18446744073709551604)", "", "without usable positions"},
        {"positions one past the end", R"(, "byteOffset": 8)", "", "without usable positions"},
        // stride * (count - 1) wraps: 2^63 * 2 = 0.
        {"positions count wraps", R"(, "count": 9223372036854775809)", "", "without usable positions"},
        {"indices offset wraps", "", R"(, "byteOffset": 18446744073709551610)", "unreadable indices"},
        {"indices one past the end", "", R"(, "byteOffset": 2)", "unreadable indices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts below are exact, so lines left by the previous case have to go first.
        log.Clear();
        auto model = LoadGltfText(TriangleGltf(c.pos, c.idx, scene));
        ASSERT_TRUE(model);
        // A bad accessor costs the geometry, not the model: the mesh keeps its place in the list
        // but holds no triangles.
        ASSERT_EQ(model->meshes.size(), 1u);
        EXPECT_EQ(model->meshes[0]->TriangleCount(), 0);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "models/case.gltf"));
    }
}

TEST_F(ModelTest, OldVersionsAndFilesWithoutASceneAreRefusedWithOneLine) {
    // The first case is the valid triangle without any scene. The 1.0 text uses objects where
    // version 2.0 has arrays, so it must be turned away for its version rather than with a
    // complaint about its layout.
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        {"no scene", TriangleGltf("", "", ""), "no scene"},
        {"version 1.0",
         R"({"asset": {"version": "1.0"}, "scene": "defaultScene", "scenes": {"defaultScene": {"nodes": []}},
             "nodes": {}, "meshes": {}})",
         "version \"1.0\""},
        {"a later version", R"({"asset": {"version": "3.0"}, "scenes": [{"nodes": []}], "scene": 0})",
         "version \"3.0\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        EXPECT_EQ(LoadGltfText(c.text), nullptr);
        // Warnings are counted along with errors, so a refusal that also lets a second, milder
        // line through fails here.
        EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "models/case.gltf"));
    }
}

}  // namespace
}  // namespace ew
