/*
 * Draws camera views with OpenGL: shadow map, opaque meshes, terrain, sky, lines, transparent
 * meshes and particles. A frame runs from BeginFrame through DrawCamera for a view to EndFrame.
 * DrawCamera first picks the local lights and runs ShadowPass, which leaves the light matrix, the
 * light's box, the map to sample and shadowValid_ for the later passes to read. Meshes go through
 * CollectItems, which fills shared item lists, and DrawItems, which sorts and batches them. Passes
 * change GL state and put back what the next one relies on, so their order matters.
 */
#include "platform/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/cull_grid.h"
#include "platform/render/gl_shader.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/local_lights.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/shader_sources.h"
#include "platform/render/shadow_box.h"
#include "platform/render/terrain.h"
#include "platform/render/texture2d.h"

namespace ew {

namespace {

// Turns a display colour into linear light with a plain 2.2 power, so 0.5 becomes about 0.22.
// Negative channels are clamped first because std::pow of a negative base with a fractional
// exponent gives NaN. Values above 1 pass through and grow.
Vector3 Linear(const Color& c) {
    return {std::pow(std::max(c.r, 0.0f), 2.2f), std::pow(std::max(c.g, 0.0f), 2.2f),
            std::pow(std::max(c.b, 0.0f), 2.2f)};
}

// The defines come before the common fragment code, so that code can test them as well as the
// body. The vertex stage gets the defines alone.
unsigned Compile(GLenum type, const char* body, const char* name, const char* defines) {
    std::string prelude = defines;
    if (type == GL_FRAGMENT_SHADER) prelude += shader_src::kCommonFs;
    return CompileGlShader(type, prelude, body, name);
}

// These setters skip location -1, which GL gives for a uniform the linked program does not use.
// That lets SetCommon offer the same full set of values to every program.
void SetMat(int loc, const Matrix4x4& m) {
    if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m));
}
void Set3(int loc, const Vector3& v) {
    if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
}
void Set4(int loc, const Vector4& v) {
    if (loc >= 0) glUniform4f(loc, v.x, v.y, v.z, v.w);
}

// Alpha is coverage rather than light, so it stays as it is while the three colour channels go
// through the curve.
Vector4 LinearRgba(const Color& c) {
    return Vector4(Linear(c), c.a);
}

// The two program flags sit in high bits, so they can be OR-ed onto a ShaderKind value and masked
// off again to get the plain kind back. ProgramFor uses the combination as its cache key.
enum : int { kKindDepth = 100, kCutoutProgram = 1 << 15, kNoShadowProgram = 1 << 16 };

// The program a material is drawn with: its shader's kind, plus a bit for alpha-cutout materials,
// whose programs alone keep the discard: on software GL a shader that may discard loses the early
// depth test, so every hidden pixel behind it would be shaded in full.
int ProgramKind(const Material* m) {
    // Lines and particles have programs of their own outside the cache, so a mesh that carries
    // such a material is drawn as kind 0.
    const ShaderKind k = m->shader()->kind();
    const int kind = k == ShaderKind::Line || k == ShaderKind::Particles ? 0 : static_cast<int>(k);
    return m->HasProperty("_Cutoff") ? kind | kCutoutProgram : kind;
}

// The fog's coefficients for the shaders' one formula, clamp(d * x + y) * exp2(-(d * z + d^2 * w)),
// the same curve as each mode's own.
Vector4 FogCoefficients() {
    // log2(e), which turns a natural exponent into the base-2 one of the formula: exp(-x) equals
    // exp2(-x * log2(e)). With fog off the coefficients give clamp(1) * exp2(0) = 1 at every
    // distance.
    constexpr float kLog2e = 1.4426950409f;
    if (!RenderSettings::fog) return {0, 1, 0, 0};
    const float density = RenderSettings::fogDensity;
    switch (RenderSettings::fogMode) {
        case FogMode::Linear: {
            // The floor on the span avoids a division by zero when start and end coincide or are
            // swapped. With start 50 and end 250 the span is 200, so at distance 150 the factor is
            // -0.75 + 1.25 = 0.5.
            const float span =
                std::max(RenderSettings::fogEndDistance - RenderSettings::fogStartDistance, 1e-3f);
            return {-1.0f / span, RenderSettings::fogEndDistance / span, 0, 0};
        }
        case FogMode::Exponential:
            return {0, 1, density * kLog2e, 0};
        case FogMode::ExponentialSquared:
            return {0, 1, 0, density * density * kLog2e};
    }
    return {0, 1, 0, 0};
}

// The sun's light fades out as it sinks to the horizon and is gone below it.
float SunAboveHorizon(const Vector3& toSun) {
    // The ramp runs from y = -0.02, where the light is 0, to y = 0.10, where it is full. At y =
    // 0.04 it gives 0.06 / 0.12 = 0.5.
    return std::clamp((toSun.y + 0.02f) / 0.12f, 0.0f, 1.0f);
}

}  // namespace

// Asks GL once per name and remembers the answer. A -1 for an absent uniform is remembered too, so
// optional uniforms do not cost a driver query on each draw.
int GlRenderer::Program::Loc(const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    int l = glGetUniformLocation(id, name);
    locations.emplace(name, l);
    return l;
}

// Compiles both stages with the same defines, links them and fixes the sampler units. The new
// program is left current, and a failed link is logged with the shader's name.
GlRenderer::Program GlRenderer::Build(const char* vs, const char* fs, const char* name, const char* defines) {
    Program p;
    unsigned v = Compile(GL_VERTEX_SHADER, vs, name, defines),
             f = Compile(GL_FRAGMENT_SHADER, fs, name, defines);
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        Debug::LogError("Shader \"{}\": does not link: {}", name, log);
    }
    // The shaders are still attached, so this only marks them: GL frees them together with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    // Fixed texture units: 0 main, 1 emission, 2 shadow; terrain 0 splat, 1-4 layers, 5-8 normals, 9 shadow.
    glUseProgram(p.id);
    // Sampler units are stored in the program, so setting them once here means later draws need
    // only bind textures. glUniform1i writes to the current program, hence the glUseProgram above.
    // Names a program lacks are skipped, so one list serves all of them.
    auto unit = [&](const char* n, int u) {
        int l = glGetUniformLocation(p.id, n);
        if (l >= 0) glUniform1i(l, u);
    };
    unit("uMainTex", 0), unit("uEmissionMap", 1), unit("uShadowMap", 2);
    unit("uSplat", 0), unit("uLayer0", 1), unit("uLayer1", 2), unit("uLayer2", 3), unit("uLayer3", 4);
    unit("uNormal0", 5), unit("uNormal1", 6), unit("uNormal2", 7), unit("uNormal3", 8);
    // In the terrain program unit 2 belongs to the second layer, so its shadow map moves to 9,
    // where DrawTerrainPatches binds it.
    if (std::strcmp(name, "Terrain") == 0) unit("uShadowMap", 9);
    return p;
}

// Needs a current GL context, as it creates programs and buffers at once. Mesh and terrain
// programs are not built here: their variants are compiled when first drawn.
GlRenderer::GlRenderer() {
    defaultMaterial_ = std::make_unique<Material>(Shader::Find("Standard"));
    defaultMaterial_->SetName("Default-Material");
    depth_ = Build(shader_src::kDepthVs, shader_src::kDepthFs, "Depth");
    line_ = Build(shader_src::kLineVs, shader_src::kLineFs, "Line");
    particle_ = Build(shader_src::kParticleVs, shader_src::kParticleFs, "Particles");
    sky_ = Build(shader_src::kSkyVs, shader_src::kSkyFs, "Sky");
    skySimple_ = Build(shader_src::kSkyGridVs, shader_src::kSkyGridFs, "Sky grid");
    glGenBuffers(1, &instanceVbo_);
    // The sky is drawn without vertex attributes, but a core profile still wants some vertex array
    // bound for a draw.
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    // The vertex array records the layout and the buffer bound at each glVertexAttribPointer call.
    // DrawLines then only has to bind it and refill lineVbo_.
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    const GLsizei ls = sizeof(LineRenderer::Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ls,
                          reinterpret_cast<void*>(offsetof(LineRenderer::Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, ls,
                          reinterpret_cast<void*>(offsetof(LineRenderer::Vertex, direction)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, ls,
                          reinterpret_cast<void*>(offsetof(LineRenderer::Vertex, side)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, ls,
                          reinterpret_cast<void*>(offsetof(LineRenderer::Vertex, color)));
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleQuad_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    // The four corners in triangle-strip order, shared by every particle through attribute 0.
    const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, particleQuad_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glEnableVertexAttribArray(1);
    // Each particle is 32 bytes: position and size in the first vec4, colour in the second, just
    // as DrawParticles writes them. The divisor of 1 advances them once per particle, while the
    // corner advances per vertex.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(16));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
    if (Graphics::IsHeadless()) return;  // the context is gone and took every name with it
    for (auto& [k, p] : programs_) glDeleteProgram(p.id);
    for (Program* p : {&depth_, &line_, &particle_, &sky_, &skySimple_}) glDeleteProgram(p->id);
    // Terrain variants are built on demand, so a slot that was never drawn with still has id 0.
    for (Program& p : terrain_)
        if (p.id) glDeleteProgram(p.id);
    unsigned bufs[] = {instanceVbo_, lineVbo_, particleQuad_, particleVbo_};
    glDeleteBuffers(4, bufs);
    unsigned vaos[] = {emptyVao_, lineVao_, particleVao_};
    glDeleteVertexArrays(3, vaos);
    // The shadow maps exist only once a shadow pass has got as far as creating them.
    for (auto [fbo, tex] : {std::pair{shadowFbo_, shadowTex_}, std::pair{cachedShadowFbo_, cachedShadowTex_}})
        if (fbo) glDeleteFramebuffers(1, &fbo), glDeleteTextures(1, &tex);
}

// Finds or builds the mesh program for a kind that may carry the cutout and no-shadow flags. The
// first use of a combination compiles it in the middle of a frame; later uses are a map lookup.
GlRenderer::Program* GlRenderer::ProgramFor(int kind) {
    // Views without a shadow map (low levels, render-texture cameras) use programs built without
    // the shadow lookups.
    const int key = shadowValid_ ? kind : kind | kNoShadowProgram;
    // Read from the key, not from the kind, so it covers both reasons for going without: a view
    // with no shadow map, and a single mesh outside the light's box.
    const bool shadows = !(key & kNoShadowProgram);
    auto it = programs_.find(key);
    if (it != programs_.end()) return &it->second;
    const char* fs = shader_src::kStandardFs;
    const char* name = "Standard";
    // The flags have to be masked off before the cast, or no case would match. The three unlit
    // kinds share one source but keep separate entries, because the key still holds the kind.
    switch (static_cast<ShaderKind>(kind & ~(kCutoutProgram | kNoShadowProgram))) {
        case ShaderKind::Unlit:
        case ShaderKind::UnlitTransparent:
        case ShaderKind::UI:
            fs = shader_src::kUnlitFs, name = "Unlit";
            break;
        case ShaderKind::Cloud:
            fs = shader_src::kCloudFs, name = "Cloud";
            break;
        default:
            break;
    }
    std::string defines = kind & kCutoutProgram ? "#define ALPHA_CUTOUT\n" : "";
    if (!shadows) defines += "#define NO_SHADOWS\n";
    return &programs_.emplace(key, Build(shader_src::kMeshVs, fs, name, defines.c_str())).first->second;
}

// The unit stays active afterwards, so code that calls glBindTexture directly must select its own
// unit first, as DrawItems does for the shadow map.
void GlRenderer::BindTexture(int unit, unsigned tex) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, tex);
}

// Falls back both for a null texture and for one whose GL name is 0. The fallback itself must not
// be null.
unsigned GlRenderer::TextureOf(Texture* t, Texture2D* fallback) {
    unsigned id = t ? t->GetNativeTexturePtr() : 0;
    return id ? id : fallback->GetNativeTexturePtr();
}

void GlRenderer::BeginFrame() {
    sceneTarget_.BeginFrame();
    // With this off, GL writes shader output to the target as it is, without an sRGB conversion of
    // its own.
    glDisable(GL_FRAMEBUFFER_SRGB);
    glDisable(GL_SCISSOR_TEST);
}

// The scene target is presented before anything is reset. After that the window is bound at full
// size with the depth test, culling and polygon offset off, and front faces back at GL's default.
void GlRenderer::EndFrame() {
    sceneTarget_.Present();
    // Leave a plain state for the UI pass that follows.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Graphics::Width(), Graphics::Height());
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    glActiveTexture(GL_TEXTURE0);
}

// Makes the program current and fills in what depends on the view, not on a material. Uniforms
// live in each program, so this must run again whenever the program or the view changes. It reads
// lights_ and lightViewProj_, so the light pick and ShadowPass must come first.
void GlRenderer::SetCommon(Program& p, const RenderWorld::CameraView& view) {
    glUseProgram(p.id);
    SetMat(p.Loc("uViewProj"), view.viewProjection);
    Set3(p.Loc("uCameraPos"), view.position);
    Light* sun = RenderSettings::ActiveSun();
    // Without a sun the direction points straight up and the colour is black, so the shaders still
    // get a usable unit vector but no sunlight.
    Vector3 toSun = sun ? -sun->transform()->Forward() : Vector3(0, 1, 0);
    Vector3 sunColor = sun ? Linear(sun->color) * sun->intensity * SunAboveHorizon(toSun) : Vector3(0);
    Set3(p.Loc("uSunDir"), Vec3::Normalized(toSun));
    Set3(p.Loc("uSunColor"), sunColor);
    Set3(p.Loc("uAmbientSky"), Linear(RenderSettings::ambientSkyColor) * RenderSettings::ambientIntensity);
    Set3(p.Loc("uAmbientGround"),
         Linear(RenderSettings::ambientGroundColor) * RenderSettings::ambientIntensity);
    Set4(p.Loc("uFog"), Vector4(RenderSettings::fog ? static_cast<float>(RenderSettings::fogMode) : 0.0f,
                                RenderSettings::fogDensity, RenderSettings::fogStartDistance,
                                RenderSettings::fogEndDistance));
    Set4(p.Loc("uFogK"), FogCoefficients());
    Set3(p.Loc("uFogColor"), Linear(RenderSettings::fogColor));
    SetMat(p.Loc("uLightViewProj"), lightViewProj_);
    if (int l = p.Loc("uLightCount"); l >= 0) {
        glUniform1i(l, lights_.count);
        // Packed into flat arrays for one upload each: range rides in the w of the position, and
        // the cosine of the half angle in the w of the direction. The arrays hold kMax lights, so
        // the count must not exceed that.
        float pos[LocalLights::kMax * 4], dir[LocalLights::kMax * 4], col[LocalLights::kMax * 3];
        for (int i = 0; i < lights_.count; ++i) {
            const LocalLight& ll = lights_.lights[static_cast<size_t>(i)];
            std::memcpy(pos + i * 4, glm::value_ptr(Vector4(ll.position, ll.range)), 16);
            std::memcpy(dir + i * 4, glm::value_ptr(Vector4(ll.direction, ll.cosHalfAngle)), 16);
            std::memcpy(col + i * 3, glm::value_ptr(ll.color), 12);
        }
        if (lights_.count > 0) {
            glUniform4fv(p.Loc("uLightPos[0]"), lights_.count, pos);
            glUniform4fv(p.Loc("uLightDir[0]"), lights_.count, dir);
            glUniform3fv(p.Loc("uLightColor[0]"), lights_.count, col);
        }
    }
    // The size of one shadow texel in texture coordinates, for example 1 / 2048. shadowSize_ is
    // still 0 before the first map is made, which would divide by zero.
    if (int l = p.Loc("uShadowTexel"); l >= 0 && shadowSize_ > 0)
        glUniform2f(l, 1.0f / static_cast<float>(shadowSize_), 1.0f / static_cast<float>(shadowSize_));
}

// Sets the material's textures and values on the current program, so SetCommon must have run for
// it. The kind must come without its flag bits, or the comparison with Cloud would fail.
void GlRenderer::BindMaterial(Program& p, Material* m, int kind) {
    BindTexture(0, TextureOf(m->mainTexture(), Texture2D::whiteTexture()));
    // The default is scale 1 and offset 0, which leaves the texture coordinates unchanged.
    Vector4 st = m->HasProperty("_MainTex_ST") ? m->GetVector("_MainTex_ST") : Vector4(1, 1, 0, 0);
    Set4(p.Loc("uMainTexST"), st);
    Set4(p.Loc("uColor"), LinearRgba(m->color()));
    if (kind == static_cast<int>(ShaderKind::Cloud))
        Set4(p.Loc("uCloudColor"),
             LinearRgba(m->HasProperty("_CloudColor") ? m->GetColor("_CloudColor") : Color::white()));
    // Asked first so that programs without emission skip the texture bind and the property
    // lookups. A material with no emission colour gets black, which cancels the white fallback
    // texture.
    if (p.Loc("uEmissionMap") >= 0) {
        BindTexture(1, TextureOf(m->GetTexture("_EmissionMap"), Texture2D::whiteTexture()));
        Color e = m->HasProperty("_EmissionColor") ? m->GetColor("_EmissionColor") : Color::black();
        Set3(p.Loc("uEmissionColor"), Linear(e));
        Set4(p.Loc("uEmissionST"), m->HasProperty("_EmissionMapScaleOffset")
                                       ? m->GetVector("_EmissionMapScaleOffset")
                                       : Vector4(1, 1, 0, 0));
    }
    if (int l = p.Loc("uGlossiness"); l >= 0)
        glUniform1f(l, m->HasProperty("_Glossiness") ? m->GetFloat("_Glossiness") : 0.15f);
    // Without the property the cutoff is -1, below any alpha from 0 to 1.
    if (int l = p.Loc("uAlphaCutoff"); l >= 0)
        glUniform1f(l, m->HasProperty("_Cutoff") ? m->GetFloat("_Cutoff") : -1.0f);
}

// Turns mesh renderers into draw items, one per sub-mesh that has triangles. It clears all the
// lists and the matrices the items point to, so one call's items must be drawn before the next
// call. With shadowCasters set only casters_ is filled; otherwise opaque_ and transparent_ are.
void GlRenderer::CollectItems(const std::vector<Renderer*>& renderers, const Vector3& camPos,
                              bool shadowCasters) {
    opaque_.clear();
    transparent_.clear();
    casters_.clear();
    matrices_.clear();
    // At most one matrix per renderer: reserved up front, the items' pointers into it stay valid.
    matrices_.reserve(renderers.size());
    for (Renderer* r : renderers) {
        // Lines and particle systems are skipped here, since DrawLines and DrawParticles draw
        // them.
        auto* mr = dynamic_cast<MeshRenderer*>(r);
        if (!mr) continue;
        Mesh* mesh = mr->DrawnMesh();
        if (!mesh || mesh->vertices.empty()) continue;
        if (shadowCasters && !mr->castShadows) continue;
        matrices_.push_back(mr->transform()->LocalToWorldMatrix());
        const Matrix4x4* model = &matrices_.back();
        // Column 3 of the model matrix is the object's world position. Distances are kept squared,
        // which sorts the same way without a square root.
        const float originDist = Vec3::SqrMagnitude(Vector3((*model)[3]) - camPos);
        float boxDist = -1;  // worked out once, for the first opaque sub-mesh
        for (int s = 0; s < std::max(1, mesh->subMeshCount()); ++s) {
            if (mesh->GetTriangles(s).empty()) continue;
            Material* m = mr->MaterialFor(s);
            if (!m) m = defaultMaterial_.get();
            int kind = ProgramKind(m);
            // A mesh outside the light's box cannot find anything in the map, so it takes the
            // cheaper program. When the whole view has no map, ProgramFor adds the flag instead.
            if (!shadowCasters && shadowValid_ && !InLightBox(mr->bounds())) kind |= kNoShadowProgram;
            // Render queues from 2500 up are drawn blended and sorted by distance. They cast no
            // shadow.
            const bool transparent = m->renderQueue() >= 2500;
            if (shadowCasters && transparent) continue;
            float dist = originDist;
            if (!transparent && !shadowCasters) {
                // Nearness by the box: a merged batch's origin can lie far from its parts.
                if (boxDist < 0) {
                    // Squared distance from the camera to the nearest point of the box, and 0
                    // inside it. With the camera 10 from the centre along x and an extent of 4,
                    // the gap is 6 and the result 36. It can't be negative, so -1 can stand for
                    // "not worked out yet".
                    const Bounds b = mr->bounds();
                    boxDist =
                        Vec3::SqrMagnitude(glm::max(glm::abs(camPos - b.center) - b.extents, Vector3(0)));
                }
                dist = boxDist;
            }
            const Color t = mr->TintFor(s);
            DrawItem it{m->renderQueue(), kind, dist, m, mesh, s, model, Vector4(t.r, t.g, t.b, t.a)};
            (shadowCasters ? casters_ : transparent ? transparent_ : opaque_).push_back(it);
        }
    }
}

// Sorts the items in place, uploads their instance data and draws runs of equal items with one
// call each. A view is needed unless depthOnly is set, because SetCommon reads it. viewProj is
// used by the depth program alone.
void GlRenderer::DrawItems(std::vector<DrawItem>& items, const RenderWorld::CameraView* view, bool depthOnly,
                           const Matrix4x4& viewProj) {
    if (items.empty()) return;
    // Recognised by address, so blended items must be passed as the member list itself: a copy
    // would be sorted as opaque.
    const bool sortByDistance = !depthOnly && view && &items == &transparent_;
    if (sortByDistance)
        DrawOrder::SortBackToFront(items);
    else if (depthOnly)
        DrawOrder::SortByState(items);
    else
        order_.SortOpaque(items);
    // Every model matrix and tint of this pass in one upload, in drawing order.
    constexpr size_t kFloats = 20, kStride = kFloats * 4;
    // 20 floats per item, a 4x4 matrix and a tint, make 80 bytes, so item 3 starts at byte 240.
    // This has to follow the sort, because the draws below find an item's data by its index.
    instanceData_.resize(items.size() * kFloats);
    for (size_t i = 0; i < items.size(); ++i) {
        std::memcpy(&instanceData_[i * kFloats], glm::value_ptr(*items[i].model), 64);
        std::memcpy(&instanceData_[i * kFloats + 16], glm::value_ptr(items[i].tint), 16);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t bytes = instanceData_.size() * 4;
    // Growing at least doubles the capacity, so a slowly rising item count does not enlarge it
    // each time. Either branch gives the buffer fresh storage, so the upload need not wait for
    // earlier draws that still read the old one.
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_STREAM_DRAW);  // orphan
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());

    auto& stats = Graphics::Stats();
    Program* prog = nullptr;
    Material* boundMaterial = nullptr;
    int boundKind = -1;
    if (depthOnly) {
        prog = &depth_;
        glUseProgram(depth_.id);
        SetMat(depth_.Loc("uViewProj"), viewProj);
    }
    // Items i to j - 1 form one run with the same mesh and sub-mesh, and outside the depth pass
    // the same material too. Blended items stay single to keep their back-to-front order, as do
    // materials without instancing.
    for (size_t i = 0; i < items.size();) {
        const DrawItem& it = items[i];
        size_t j = i + 1;
        const bool instancing = depthOnly || it.material->enableInstancing;
        if (instancing && !sortByDistance)
            while (j < items.size() && items[j].mesh == it.mesh && items[j].submesh == it.submesh &&
                   (depthOnly || items[j].material == it.material))
                ++j;
        // If the mesh has no GPU data or no such sub-mesh, the whole run is skipped, since all its
        // items would need the same data.
        const Mesh::Gpu* gpu = it.mesh->Upload();
        if (!gpu || static_cast<size_t>(it.submesh) >= gpu->ranges.size()) {
            i = j;
            continue;
        }
        if (!depthOnly) {
            const int kind = it.kind;
            // A program is switched only when the kind changes. The material is then forgotten,
            // because its uniforms were set on the previous program and the new one needs them
            // too.
            if (kind != boundKind) {
                prog = ProgramFor(kind);
                SetCommon(*prog, *view);
                if (shadowValid_ && !(kind & kNoShadowProgram)) {
                    // Unit 2 is where Build pointed uShadowMap for mesh programs. The texture is
                    // the cached map or the one with moving casters, as ShadowPass decided.
                    glActiveTexture(GL_TEXTURE2);
                    glBindTexture(GL_TEXTURE_2D, sampledShadowTex_);
                }
                boundKind = kind;
                boundMaterial = nullptr;
            }
            if (it.material != boundMaterial) {
                BindMaterial(*prog, it.material, kind & ~(kCutoutProgram | kNoShadowProgram));
                boundMaterial = it.material;
            }
        }
        glBindVertexArray(gpu->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // The model matrix takes attributes 4 to 7, one column each, advancing per instance. The
        // offset starts at the run's first item, so the pointers must be set again for each run: a
        // run starting at item 3 reads its first column from byte 240.
        for (int c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(static_cast<GLuint>(4 + c));
            glVertexAttribPointer(static_cast<GLuint>(4 + c), 4, GL_FLOAT, GL_FALSE, kStride,
                                  reinterpret_cast<void*>(i * kStride + static_cast<size_t>(c) * 16));
            glVertexAttribDivisor(static_cast<GLuint>(4 + c), 1);
        }
        // A mesh without vertex colours takes its colour from the instance (white or a tint).
        if (it.mesh->colors.empty()) {
            // The tint follows the 64 bytes of the matrix, and attribute 3 is the colour.
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, kStride,
                                  reinterpret_cast<void*>(i * kStride + 64));
            glVertexAttribDivisor(3, 1);
        } else {
            glVertexAttribDivisor(3, 0);  // its own colours (Upload points the attribute back at them)
        }
        auto [first, count] = gpu->ranges[static_cast<size_t>(it.submesh)];
        const auto n = static_cast<GLsizei>(j - i);
        // The range's start counts indices, and GL wants bytes, so it is multiplied by the 4 bytes
        // of an unsigned int.
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<size_t>(first) * 4), n);
        ++stats.drawCalls;
        if (n > 1) ++stats.instancedBatches;
        stats.triangles += static_cast<long>(count / 3) * n;
        i = j;
    }
    glBindVertexArray(0);
}

// Makes a square depth texture with a framebuffer around it, deleting the old pair when there is
// one. The new names are written back through the references, and the new framebuffer is left
// bound.
void GlRenderer::MakeShadowMap(int size, unsigned& tex, unsigned& fbo) {
    if (fbo) glDeleteFramebuffers(1, &fbo), glDeleteTextures(1, &tex);
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // GL's default minifying filter expects mipmaps, and without them the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a shadow sampler return the result of a depth comparison: 1 where the tested depth is
    // at most the stored one, so nothing lies nearer the light. With linear filtering the results
    // may be blended between texels, which softens the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    GLenum none = GL_NONE;
    // There is no colour attachment, so drawing and reading colour are both turned off for this
    // framebuffer.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

// Draws the sun's depth map for this view and returns whether there is one. Still casters live in
// a cached map that is redrawn only when shadowCache_ asks; moving ones are drawn over a copy.
// shadowValid_ is cleared first, so every early return leaves the view on the programs without
// shadow lookups. It changes the framebuffer and viewport, so the caller must bind its own target
// afterwards.
bool GlRenderer::ShadowPass(const RenderWorld::CameraView& view) {
    shadowValid_ = false;
    const RenderQuality& q = Graphics::Quality();
    Light* sun = RenderSettings::ActiveSun();
    if (!q.shadows || !sun || sun->shadows == LightShadows::None || view.camera->targetTexture) return false;
    // A sun below the horizon casts no shadow (nor one too long to mean anything just above it).
    if (-sun->transform()->Forward().y < 0.03f) return false;
    // The camera looks along -Z in its own space, and the inverse view matrix turns that into a
    // world direction. The w of 0 keeps the camera's position out of it.
    const Vector3 fwd = Vec3::Normalized(Vector3(glm::inverse(view.view) * Vector4(0, 0, -1, 0)));
    const Vector3 toSun = shadowCache_.HeldSun(Vec3::Normalized(-sun->transform()->Forward()));
    const ShadowBox box = ShadowBox::Fit(view.position, fwd, toSun, q.shadowDistance,
                                         std::clamp(q.shadowResolution, 256, 4096));
    const int size = box.size;
    // Both maps are remade together, since the copy below needs them to be the same size. The new
    // cached map holds nothing yet, so the cache must be told to draw it again.
    if (size != shadowSize_) {
        MakeShadowMap(size, shadowTex_, shadowFbo_);
        MakeShadowMap(size, cachedShadowTex_, cachedShadowFbo_);
        shadowSize_ = size;
        shadowCache_.Invalidate();
    }
    lightViewProj_ = box.viewProjection;
    lightBox_ = Frustum::FromMatrix(lightViewProj_);
    const Frustum& lf = lightBox_;
    // Every point of the light's box lies within 3.32 half widths of its centre (3 toward the
    // sun, 3 away, 1.41 across), so the grid around it holds every caster.
    shadowCandidates_.clear();
    // The 3.32 is sqrt(3^2 + 1^2 + 1^2), the distance to a corner of the box; 3.5 leaves a little
    // room above it.
    CullGrid::Instance().Query(box.center, box.halfWidth * 3.5f, shadowCandidates_, &lf);
    shadowCache_.BeginFrame(lightViewProj_);
    shadowCasters_.clear();
    settledCasters_.clear();
    for (Renderer* r : shadowCandidates_) {
        if (!r->isActiveAndEnabled() || !r->castShadows || !r->HasGeometry() || !lf.Intersects(r->bounds()))
            continue;
        auto* mr = dynamic_cast<MeshRenderer*>(r);
        // Must happen between the cache's BeginFrame and EndFrame. Each caster is identified by
        // its instance id and reported with its current matrix and mesh.
        const bool settled = shadowCache_.Settled(r->GetInstanceID(), r->transform()->LocalToWorldMatrix(),
                                                  mr ? mr->DrawnMesh() : nullptr);
        (settled ? settledCasters_ : shadowCasters_).push_back(r);
    }
    const bool redraw = shadowCache_.EndFrame();
    glViewport(0, 0, size, size);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // With culling off, either side of a surface can cast. The polygon offset pushes the stored
    // depth away from the light, more on steep slopes, so that surfaces do not shadow themselves.
    glDisable(GL_CULL_FACE);
    glPolygonOffset(2.0f, 4.0f);
    glDisable(GL_BLEND);
    // Collects and draws in one go, because the next CollectItems call empties casters_.
    auto drawCasters = [&](const std::vector<Renderer*>& casters) {
        CollectItems(casters, view.position, true);
        glEnable(GL_POLYGON_OFFSET_FILL);
        DrawItems(casters_, nullptr, true, lightViewProj_);
    };
    if (redraw) {
        glBindFramebuffer(GL_FRAMEBUFFER, cachedShadowFbo_);
        glClear(GL_DEPTH_BUFFER_BIT);
        drawCasters(settledCasters_);
    }
    // With no moving casters the cached map is sampled directly, and the copy is saved.
    sampledShadowTex_ = cachedShadowTex_;
    if (!shadowCasters_.empty()) {
        // The moving casters over a copy of the still ones.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, cachedShadowFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
        // GL accepts a depth blit only with GL_NEAREST and matching depth formats, which holds
        // because MakeShadowMap makes both maps.
        glBlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        drawCasters(shadowCasters_);
        sampledShadowTex_ = shadowTex_;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Set last, when the map, its matrix and its box all belong to this view.
    shadowValid_ = true;
    return true;
}

// Fills the pixels the opaque scene left free, with no vertex buffers. The simple sky draws a grid
// of vertices, the full one a single triangle.
void GlRenderer::DrawSky(const RenderWorld::CameraView& view) {
    const bool simple = Graphics::Quality().simpleSky;
    Program& sky = simple ? skySimple_ : sky_;
    glDisable(GL_CULL_FACE);
    glUseProgram(sky.id);
    SetCommon(sky, view);
    SetMat(sky.Loc("uInvViewProj"), glm::inverse(view.viewProjection));
    Set3(sky.Loc("uSkyTop"), Linear(RenderSettings::skyTopColor));
    Set3(sky.Loc("uSkyHorizon"), Linear(RenderSettings::skyHorizonColor));
    Set3(sky.Loc("uSkyGround"), Linear(RenderSettings::skyGroundColor));
    // Drawn after the opaque scene at the far plane: the depth test leaves the covered pixels alone.
    glEnable(GL_DEPTH_TEST);
    // GL_LEQUAL matters here: the sky lies at the same depth as a cleared pixel, so GL_LESS would
    // reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, simple ? shader_src::kSkyGridVertices : 3);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    ++Graphics::Stats().drawCalls;
}

// Packs three choices into an index from 0 to 7: 1 for normal maps, 2 for shadows, 4 for layer
// means. Normal maps and shadows without means give 3. terrain_ is indexed by it, and
// TerrainProgramDefines must read the bits the same way.
int GlRenderer::TerrainProgramIndex(const RenderQuality& q, bool shadows) {
    return (q.terrainLayerMeans ? 4 : 0) | (q.TerrainReadsNormalMaps() ? 1 : 0) | (shadows ? 2 : 0);
}

// The means bit adds a define, while the other two add one when they are missing. Index 3
// therefore yields no defines, and index 0 yields both NO_ ones.
std::string GlRenderer::TerrainProgramDefines(int index) {
    std::string defines;
    if (index & 4) defines += "#define LAYER_MEANS\n";
    if (!(index & 1)) defines += "#define NO_NORMAL_MAPS\n";
    if (!(index & 2)) defines += "#define NO_SHADOWS\n";
    return defines;
}

// With a valid shadow map the patches are split over two calls by the light's box, so each is
// drawn once. Without one, the first call draws them all and its last argument has no effect.
void GlRenderer::DrawTerrain(const RenderWorld::CameraView& view) {
    if (view.terrains.empty()) return;
    // Patches the light's box does not reach get the program without the shadow lookups: they
    // would read "lit" at every pixel anyway.
    DrawTerrainPatches(view, shadowValid_, true);
    if (shadowValid_) DrawTerrainPatches(view, false, false);
}

void GlRenderer::DrawTerrainPatches(const RenderWorld::CameraView& view, bool shadows, bool inLightBox) {
    const int index = TerrainProgramIndex(Graphics::Quality(), shadows);
    const bool normalMaps = index & 1, means = index & 4;
    Program& terrain = terrain_[index];
    // Each variant is compiled on first use, and an id of 0 means it has not been built.
    if (!terrain.id)
        terrain = Build(shader_src::kTerrainVs, shader_src::kTerrainFs, "Terrain",
                        TerrainProgramDefines(index).c_str());
    glUseProgram(terrain.id);
    SetCommon(terrain, view);
    if (shadows) BindTexture(9, sampledShadowTex_);
    std::vector<Terrain::PatchDraw>& patches = terrainPatches_;
    auto& stats = Graphics::Stats();
    for (auto& tp : view.terrains) {
        Terrain* t = tp.terrain;
        // A terrain a load is still making (under its overlay) waits for the load's steps.
        if (t->uploadHeld) continue;
        patches.clear();
        for (auto& [p, lod] : tp.patches)
            if (!shadowValid_ || InLightBox(t->PatchBounds(p)) == inLightBox) patches.push_back({p, lod});
        // The patch list is tested first, so a terrain with nothing to draw in this pass does not
        // have its GPU data prepared.
        if (patches.empty() || !t->PrepareGpu()) continue;
        TerrainData* d = t->terrainData.get();
        Set3(terrain.Loc("uTerrainPos"), t->GetPosition());
        Set3(terrain.Loc("uTerrainSize"), d->size());
        Material* m = t->materialTemplate.get();
        Set4(terrain.Loc("uColor"), LinearRgba(m ? m->color() : Color::white()));
        BindTexture(0, t->splatTexture()->GetNativeTexturePtr());
        Vector4 tiles[4];
        // The shader has four layer slots. Slots beyond the terrain's own layers still get a white
        // texture, the default normal texture and a tile size of 10, so nothing stays bound from
        // the previous terrain. Real tile sizes are kept at 0.01 or more, away from zero.
        for (int i = 0; i < 4; ++i) {
            const TerrainLayer* l = i < static_cast<int>(d->terrainLayers.size())
                                        ? &d->terrainLayers[static_cast<size_t>(i)]
                                        : nullptr;
            BindTexture(1 + i, TextureOf(l ? l->diffuseTexture.get() : nullptr, Texture2D::whiteTexture()));
            if (normalMaps)
                BindTexture(5 + i,
                            TextureOf(l ? l->normalMapTexture.get() : nullptr, Texture2D::normalTexture()));
            tiles[i] = l ? Vector4(std::max(l->tileSize.x, 0.01f), std::max(l->tileSize.y, 0.01f),
                                   l->tileOffset.x, l->tileOffset.y)
                         : Vector4(10, 10, 0, 0);
        }
        if (int loc = terrain.Loc("uTile[0]"); loc >= 0) glUniform4fv(loc, 4, glm::value_ptr(tiles[0]));
        if (means) {
            const std::array<Vector3, 4> mean = t->LayerMeanColors();
            if (int loc = terrain.Loc("uMean[0]"); loc >= 0) glUniform3fv(loc, 4, glm::value_ptr(mean[0]));
            // Brightness of the first layer's mean colour by the Rec. 709 weights, which add up to
            // 1. A grey mean of 0.25 gives 0.25 and a uGrain of 4; the floor limits uGrain to 1000
            // for a black layer.
            const float lum = 0.2126f * mean[0].x + 0.7152f * mean[0].y + 0.0722f * mean[0].z;
            glUniform1f(terrain.Loc("uGrain"), 1.0f / std::max(lum, 1e-3f));
        }
        t->DrawPatches(patches, stats.triangles, stats.drawCalls);
    }
}

// Draws the view's line renderers as blended strips that test depth but do not write it. The GL
// state is set at the first line found and restored only if one was, so a view without lines
// changes nothing.
void GlRenderer::DrawLines(const RenderWorld::CameraView& view) {
    std::vector<LineRenderer::Vertex> verts;
    bool set = false;
    for (Renderer* r : view.renderers) {
        auto* lr = dynamic_cast<LineRenderer*>(r);
        if (!lr) continue;
        if (!set) {
            glUseProgram(line_.id);
            SetCommon(line_, view);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDisable(GL_CULL_FACE);
            glDepthMask(GL_FALSE);
            // Pulled towards the camera by a little: the line wins over the road it lies on,
            // and stays hidden behind anything standing in front of it.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-4.0f, -64.0f);
            set = true;
        }
        lr->BuildVertices(verts);
        // A strip needs four vertices to make one full quad, so anything shorter is not drawn.
        if (verts.size() < 4) continue;
        Material* m = lr->sharedMaterial();
        Set4(line_.Loc("uColor"), (m ? m->color() : Color::white()).ToVector4());
        BindTexture(0, TextureOf(m ? m->mainTexture() : nullptr, Texture2D::whiteTexture()));
        glBindVertexArray(lineVao_);
        glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
        // Replacing the storage for each line lets one buffer serve them all, even while GL still
        // has the previous line's draw queued.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(LineRenderer::Vertex)),
                     verts.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(verts.size()));
        ++Graphics::Stats().drawCalls;
    }
    if (set) {
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
    }
}

// Draws each particle system as camera-facing quads, one instanced call per system. As in
// DrawLines, the state is set at the first system with particles and undone at the end. Particles
// are drawn in stored order, without a sort by distance.
void GlRenderer::DrawParticles(const RenderWorld::CameraView& view) {
    bool set = false;
    const Matrix4x4 inv = glm::inverse(view.view);
    for (Renderer* r : view.renderers) {
        auto* ps = dynamic_cast<ParticleSystem*>(r);
        if (!ps || ps->particles().empty()) continue;
        if (!set) {
            glUseProgram(particle_.id);
            SetCommon(particle_, view);
            // The first two columns of the inverse view matrix are the camera's right and up
            // directions in world space. Spanning the quads with them keeps them facing the
            // viewer.
            Set3(particle_.Loc("uCamRight"), Vector3(inv[0]));
            Set3(particle_.Loc("uCamUp"), Vector3(inv[1]));
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDisable(GL_CULL_FACE);
            glDepthMask(GL_FALSE);
            set = true;
        }
        scratch_.clear();
        for (auto& p : ps->particles()) {
            Color c = ps->ColorAt(p);
            // These eight floats must match the 32-byte stride and the two vec4 attributes set up
            // in the constructor.
            scratch_.insert(scratch_.end(),
                            {p.position.x, p.position.y, p.position.z, p.size, c.r, c.g, c.b, c.a});
        }
        Material* m = ps->sharedMaterial();
        Texture* tex = m ? m->mainTexture() : nullptr;
        if (int l = particle_.Loc("uHasTexture"); l >= 0) glUniform1i(l, tex ? 1 : 0);
        BindTexture(0, TextureOf(tex, Texture2D::whiteTexture()));
        Set4(particle_.Loc("uColor"), (m ? m->color() : Color::white()).ToVector4());
        glBindVertexArray(particleVao_);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * 4), scratch_.data(),
                     GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(ps->particles().size()));
        ++Graphics::Stats().drawCalls;
    }
    if (set) {
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
    }
}

// Draws one view from start to end. Lights and shadows come first, because SetCommon hands their
// results to every program and because ShadowPass binds framebuffers and a viewport of its own.
void GlRenderer::DrawCamera(const RenderWorld::CameraView& view) {
    Camera* cam = view.camera;
    lights_.Pick(Light::All(), view.position, &view.frustum, RenderSettings::nightLevel);
    ShadowPass(view);
    const RenderQuality& q = Graphics::Quality();
    unsigned fbo = 0;
    int fw = Graphics::Width(), fh = Graphics::Height();
    // A camera with a target texture draws straight into it. Others share the scene target, whose
    // own size is read back after Bind because the render scale can make it differ from the
    // window's.
    if (RenderTexture* rt = cam->targetTexture.get()) {
        fbo = rt->framebuffer();
        fw = rt->width(), fh = rt->height();
    } else {
        fbo = sceneTarget_.Bind(fw, fh, q.renderScale, q.msaaSamples);
        fw = sceneTarget_.width(), fh = sceneTarget_.height();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // The camera's rect holds fractions of the target: (0.5, 0, 0.5, 1) on 1920 x 1080 starts at x
    // = 960 and is 960 wide. Width and height are at least 1 pixel.
    const int vx = static_cast<int>(cam->rect.x * static_cast<float>(fw)),
              vy = static_cast<int>(cam->rect.y * static_cast<float>(fh));
    const int vw = std::max(1, static_cast<int>(cam->rect.z * static_cast<float>(fw))),
              vh = std::max(1, static_cast<int>(cam->rect.w * static_cast<float>(fh)));
    glViewport(vx, vy, vw, vh);
    // glClear ignores the viewport, so without the scissor a camera with a partial rect would wipe
    // the whole target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    // glClear obeys the depth mask: with it off, the depth buffer would not be cleared.
    glDepthMask(GL_TRUE);
    switch (cam->clearFlags) {
        case CameraClearFlags::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT);  // the sky follows the opaque scene and covers every pixel left
            break;
        case CameraClearFlags::SolidColor: {
            Color c = cam->backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Front faces are clockwise as the viewer sees them (left-handed convention); the mirror
    // view flips that.
    glFrontFace(GL::invertCulling ? GL_CCW : GL_CW);
    glDisable(GL_BLEND);

    // Replaces the items ShadowPass collected. Both lists are filled here, and transparent_ must
    // last until its draw further down, so nothing in between may call CollectItems.
    CollectItems(view.renderers, view.position, false);
    DrawItems(opaque_, &view, false, view.viewProjection);
    DrawTerrain(view);
    if (cam->clearFlags == CameraClearFlags::Skybox) DrawSky(view);
    DrawLines(view);
    // DrawLines turns blending off and depth writes on when it has drawn something, so both are
    // set again here. Transparent items test against the scene but do not write depth, so they
    // cannot hide one another.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawItems(transparent_, &view, false, view.viewProjection);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    DrawParticles(view);
    // The scissor also limits clears and blits, so left on it would cut into the next camera's
    // shadow maps.
    glDisable(GL_SCISSOR_TEST);
    glFrontFace(GL_CCW);
}

}  // namespace ew
