// A parsed scene document built into a scene of a fresh world, with every platform component
// type known and one component holding a field of each kind the files can set.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/world.h"
#include "platform/data/asset.h"
#include "platform/data/register_data.h"
#include "platform/data/scene_builder.h"
#include "platform/data/scene_document.h"
#include "platform/physics/register_physics.h"
#include "platform/render/material.h"
#include "platform/render/register_render.h"
#include "platform/render/texture2d.h"
#include "platform/ui/register_ui.h"

namespace ew {
namespace {

// The underlying values, 0 and 1, must agree with the name table handed to RegisterEnum below.
enum class Side { Left, Right };

// A plain struct with no component base. Everything holds it both as a single field and as a list,
// so a document can nest a list of names inside a list of structs.
struct Part {
    int count = 0;
    Vector3 offset{0, 0, 0};
    std::vector<std::string> names;
    static void Reflect(TypeBuilder<Part>& t) {
        t.Field("count", &Part::count).Field("offset", &Part::offset).Field("names", &Part::names);
    }
};

// The references differ in what they point at: an object, a component of this same type, a
// platform component, one asset and a list of assets. A new field also needs a line in Reflect,
// since that is where its name is tied to the member.
class Everything : public Behaviour {
public:
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    Vector2 v2{0, 0};
    Vector3 v3{0, 0, 0};
    Quaternion q{1, 0, 0, 0};
    Color c;
    Side side = Side::Left;
    std::vector<int> ints;
    std::vector<Vector3> points;
    Part part;
    std::vector<Part> parts;
    Ref<GameObject> other;
    Ref<Everything> peer;
    Ref<Transform> where;
    Ref<Texture2D> texture;
    std::vector<Ref<Material>> materials;
    EventBinding onClick;
    // Does nothing; it is registered as a method so that an event binding has a target taking an
    // int.
    void Hit(int) {}
    static void Reflect(TypeBuilder<Everything>& t) {
        t.Field("b", &Everything::b)
            .Field("i", &Everything::i)
            .Field("f", &Everything::f)
            .Field("s", &Everything::s)
            .Field("v2", &Everything::v2)
            .Field("v3", &Everything::v3)
            .Field("q", &Everything::q)
            .Field("c", &Everything::c)
            .Field("side", &Everything::side)
            .Field("ints", &Everything::ints)
            .Field("points", &Everything::points)
            .Field("part", &Everything::part)
            .Field("parts", &Everything::parts)
            .Field("other", &Everything::other)
            .Field("peer", &Everything::peer)
            .Field("where", &Everything::where)
            .Field("texture", &Everything::texture)
            .Field("materials", &Everything::materials)
            .Field("onClick", &Everything::onClick)
            .Method("Hit", &Everything::Hit);
    }
};

}  // namespace
}  // namespace ew

// libFuzzer calls this once per process, before the first input, so the types and assets set up
// here are shared by all the runs that follow.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace ew;
    RegisterDataTypes();
    RegisterRenderTypes();
    RegisterPhysicsTypes();
    RegisterUiTypes();
    TypeRegistry::RegisterEnum<Side>("Side", {{"Left", 0}, {"Right", 1}});
    TypeRegistry::Register<Part>("Part");
    TypeRegistry::Register<Everything>("Everything");
    // Templates and assets named by path are looked for in an empty folder, except two made here.
    static std::string root =
        (std::filesystem::temp_directory_path() / ("ew-fuzz-" + std::to_string(getpid()))).string();
    // An already existing folder is no error here. The process id in the name keeps fuzzers
    // running side by side apart.
    std::filesystem::create_directories(root);
    Assets::SetRoot(root);
    Assets::Add("textures/a.png", std::make_unique<Texture2D>(2, 2));
    Assets::Add("materials/a.mat.json", std::make_unique<Material>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ew;
    LogCapture quiet(true);
    std::string error;
    // The input has no terminating zero, so its length goes along with it.
    auto doc = SceneDocument::Parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                    "fuzz.scene.json", &error);
    if (!doc) return 0;
    // The world is local to the call, so objects built from one input do not carry over into the
    // next.
    World world;
    Scene* scene = world.CreateScene("Fuzz", false);
    SceneBuilder builder(doc, scene);
    builder.Run();
    world.UnloadScene(scene);
    // Steps one sixtieth of a second after the unload, so a frame also runs with the scene gone.
    world.Step(1.0 / 60.0);
    return 0;
}
