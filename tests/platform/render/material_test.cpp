// Shared materials against per-renderer instances, and material files.
#include "platform/render/material.h"

#include "platform/core/game_object.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/register_render.h"
#include "support/test_world.h"

namespace ew {
namespace {

class MaterialTest : public test::TestWorld {
public:
    void SetUp() override { RegisterRenderTypes(); }
    // Puts the given material in the slot without copying it, so several renderers can start out
    // sharing one.
    MeshRenderer* Renderer(Material* m) {
        auto* r = Make("R")->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(m);
        return r;
    }
};

TEST_F(MaterialTest, InstanceChangesStayOnItsRenderer) {
    Material body;
    body.SetColor("_Color", Color::red());
    MeshRenderer* a = Renderer(&body);
    MeshRenderer* b = Renderer(&body);
    // The first call to material() copies the shared material and puts the copy in the slot, which
    // is why sharedMaterial() returns the copy afterwards too.
    Material* own = a->material();
    ASSERT_NE(own, &body);
    EXPECT_EQ(a->material(), own) << "a second call returns the same instance";
    EXPECT_EQ(a->sharedMaterial(), own);
    EXPECT_EQ(own->color(), Color::red()) << "the instance starts as a copy";
    // A property the shared material never had shows that the property table itself was copied: a
    // table still held in common would make the name turn up in `body`.
    own->SetColor("_CloudColor", Color::black());
    own->SetColorMain(Color::blue());
    EXPECT_EQ(body.color(), Color::red());
    EXPECT_FALSE(body.HasProperty("_CloudColor"));
    EXPECT_EQ(b->sharedMaterial(), &body);
    // Changing the shared material reaches every renderer still using it.
    body.SetColorMain(Color::green());
    EXPECT_EQ(b->sharedMaterial()->color(), Color::green());
    // Once copied, the instance no longer follows the shared material, so it stays blue while `b`
    // turns green.
    EXPECT_EQ(a->material()->color(), Color::blue());
}

TEST_F(MaterialTest, SwappingTheSlotThenAskingAgainCopiesTheNewMaterial) {
    Material off, on;
    on.SetColor("_EmissionColor", Color::yellow());
    MeshRenderer* r = Renderer(&off);
    Material* first = r->material();
    // Filling the slot again ends the tie to the first instance. If material() went on returning
    // it, the renderer would keep the look of `off`.
    r->SetSharedMaterial(&on);
    Material* second = r->material();
    EXPECT_NE(second, first);
    EXPECT_NE(second, &on);
    EXPECT_EQ(second->GetColor("_EmissionColor"), Color::yellow());
    first->SetColorMain(Color::red());  // an old instance stays usable (a routine may hold it)
    // Neither material names a shader, so both have the default one; the copy must carry the
    // shader over as well as the properties.
    EXPECT_EQ(second->shader(), on.shader());
}

TEST_F(MaterialTest, PropertiesReadDefaultsWhenMissing) {
    Material m;
    EXPECT_EQ(m.shader(), Shader::Find("Standard"));
    // Reading a missing property is not an error: a texture reads as null, a colour as white and a
    // vector as zeros.
    EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
    EXPECT_EQ(m.GetColor("_Color"), Color::white());
    EXPECT_EQ(m.GetVector("_EmissionMapScaleOffset"), Vector4(0));
    m.SetVector("_EmissionMapScaleOffset", {0.25f, 0.5f, 0.75f, 0});
    EXPECT_EQ(m.GetVector("_EmissionMapScaleOffset"), Vector4(0.25f, 0.5f, 0.75f, 0));
    // The version has to change on a write, so that whoever remembers the old number can tell that
    // the values are stale.
    const uint32_t v = m.version();
    m.SetFloat("_Glossiness", 0.5f);
    EXPECT_NE(m.version(), v);
    // Looking up a name twice gives the same object, so shaders can be compared by pointer. Two
    // names may still share a kind, as the last check shows.
    EXPECT_EQ(Shader::Find("Custom/Strobe"), Shader::Find("Custom/Strobe"));
    EXPECT_NE(Shader::Find("Custom/Strobe"), Shader::Find("Standard"));
    EXPECT_EQ(Shader::Find("Custom/Strobe")->kind(), ShaderKind::Standard);
}

TEST_F(MaterialTest, JsonMaterialsParseAndBadOnesAreReported) {
    auto m = Material::FromJson(R"({"shader": "Unlit", "colors": {"_Color": [1, 0.5, 0]},
                                    "vectors": {"_EmissionMapScaleOffset": [0.5, 0.5, 0, 0.5]},
                                    "floats": {"_Glossiness": 0.3}, "renderQueue": 3000})",
                                "a.mat.json");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->shader()->kind(), ShaderKind::Unlit);
    // The file gives three colour components; the missing alpha becomes 1.
    EXPECT_EQ(m->color(), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(m->GetVector("_EmissionMapScaleOffset"), Vector4(0.5f, 0.5f, 0, 0.5f));
    EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.3f);
    EXPECT_EQ(m->renderQueue(), 3000);

    // Text that is not JSON gives no material at all, and the log names the file.
    EXPECT_EQ(Material::FromJson("{not json", "broken.mat.json"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.mat.json"));
    // In well-formed JSON a bad entry costs only itself: the string given as a colour and the
    // boolean given as a number are each logged by property name, while "_Tint" is still read.
    auto partial = Material::FromJson(
        R"({"colors": {"_Color": "red", "_Tint": [0, 0, 1]}, "floats": {"_X": true}})", "p.mat.json");
    ASSERT_TRUE(partial);
    EXPECT_FALSE(partial->HasProperty("_Color"));
    EXPECT_EQ(partial->GetColor("_Tint"), Color::blue());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"_Color\""));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"_X\""));
}

}  // namespace
}  // namespace ew
