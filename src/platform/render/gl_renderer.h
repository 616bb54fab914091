#pragma once
// The GL backend of RenderWorld: programs, the sun's shadow map, instanced batches, terrain,
// lines, particles and the sky. Exists only while a context does.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/draw_order.h"
#include "platform/render/graphics.h"
#include "platform/render/local_lights.h"
#include "platform/render/render_world.h"
#include "platform/render/scene_target.h"
#include "platform/render/shadow_cache.h"

namespace ew {

class Material;
class Mesh;
class MeshRenderer;

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    void BeginFrame();
    void DrawCamera(const RenderWorld::CameraView& view);
    void EndFrame();

    struct Program {
        unsigned id = 0;
        std::unordered_map<std::string, int> locations;
        int Loc(const char* name);
    };
    // Which terrain program a quality level draws with: bit 0 normal maps, bit 1 shadows,
    // bit 2 the layers' mean colours (then no normal maps); and the defines that build it.
    static int TerrainProgramIndex(const RenderQuality& q, bool shadows);
    static std::string TerrainProgramDefines(int index);

private:
    Program* ProgramFor(int kind);
    Program Build(const char* vs, const char* fs, const char* name, const char* defines = "");
    void SetCommon(Program& p, const RenderWorld::CameraView& view);
    void BindMaterial(Program& p, Material* m, int kind);
    void CollectItems(const std::vector<Renderer*>& renderers, const Vector3& camPos, bool shadowCasters);
    void DrawItems(std::vector<DrawItem>& items, const RenderWorld::CameraView* view, bool depthOnly,
                   const Matrix4x4& viewProj);
    bool ShadowPass(const RenderWorld::CameraView& view);
    static void MakeShadowMap(int size, unsigned& tex, unsigned& fbo);
    void DrawTerrain(const RenderWorld::CameraView& view);
    void DrawTerrainPatches(const RenderWorld::CameraView& view, bool shadows, bool inLightBox);
    // Whether the sun's shadow map covers any of a box (false: every pixel of it reads "lit").
    bool InLightBox(const Bounds& b) const { return lightBox_.Intersects(b); }
    void DrawLines(const RenderWorld::CameraView& view);
    void DrawParticles(const RenderWorld::CameraView& view);
    void DrawSky(const RenderWorld::CameraView& view);
    void BindTexture(int unit, unsigned tex);
    unsigned TextureOf(class Texture* t, class Texture2D* fallback);

    std::unordered_map<int, Program> programs_;
    Program depth_, line_, particle_, sky_, skySimple_;
    Program terrain_[8];  // built on first use, by TerrainProgramIndex
    unsigned instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    unsigned emptyVao_ = 0;
    unsigned lineVao_ = 0, lineVbo_ = 0;
    unsigned particleVao_ = 0, particleQuad_ = 0, particleVbo_ = 0;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;              // the map drawn this frame
    unsigned cachedShadowFbo_ = 0, cachedShadowTex_ = 0;  // the still casters alone
    unsigned sampledShadowTex_ = 0;                       // whichever of the two holds every caster
    ShadowCache shadowCache_;
    int shadowSize_ = 0;
    bool shadowValid_ = false;
    Matrix4x4 lightViewProj_{1};
    Frustum lightBox_;
    std::vector<Terrain::PatchDraw> terrainPatches_;
    LocalLights lights_;
    SceneTarget sceneTarget_;  // the screen cameras' multisampled and/or scaled frame
    std::vector<DrawItem> opaque_, transparent_, casters_;
    DrawOrder order_;
    std::vector<Renderer*> shadowCandidates_, shadowCasters_, settledCasters_;
    std::vector<float> instanceData_;
    std::vector<float> scratch_;
    std::vector<Matrix4x4> matrices_;
    std::unique_ptr<Material> defaultMaterial_;
};

}  // namespace ew
