/*
 * Drives one World's rendering from its Render stage. Each frame Render orders the enabled
 * cameras, and for each one Cull fills the shared scratch_ view with the renderers and terrain
 * patches it sees, which GlRenderer then draws if there is a context. Culling, counters and camera
 * callbacks run without GL as well. The lists are members so that their storage is reused between
 * frames.
 */
#include "platform/render/render_world.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/uploadable.h"
#include "platform/core/world.h"
#include "platform/render/cull_grid.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/terrain.h"

namespace ew {

RenderWorld::RenderWorld(World& world) : world_(world) {
    current_ = this;
    // Lighting set before this point is lost, so a scene must set its own afterwards.
    RenderSettings::Reset();
    GL::invertCulling = false;
    systemId_ = world_.AddSystem(
        Stage::Render, [this] { Render(); }, 0);
}

RenderWorld::~RenderWorld() {
    // world_ is touched only while it is still the current world.
    if (World::Current() == &world_) world_.RemoveSystem(systemId_);
    Uploadable::gpuPresent = false;
    // A newer RenderWorld may already have taken the place, and must keep it.
    if (current_ == this) current_ = nullptr;
}

const std::vector<Camera*>& RenderWorld::OrderedCameras() {
    std::vector<Camera*>& cams = cameras_;
    cams.clear();
    auto before = [](Camera* a, Camera* b) {
        bool ta = a->targetTexture.get() != nullptr, tb = b->targetTexture.get() != nullptr;
        // Target cameras go first, so their pictures are ready for the screen cameras of the same
        // frame; a target camera of depth 5 precedes a screen camera of depth 0.
        if (ta != tb) return ta;
        return a->depth < b->depth;
    };
    // Insertion keeps equal cameras in list order, as a stable sort would, without its buffer.
    for (Camera* c : Camera::allCameras()) {
        if (!c->isActiveAndEnabled()) continue;
        cams.push_back(c);
        for (size_t i = cams.size() - 1; i > 0 && before(cams[i], cams[i - 1]); --i)
            std::swap(cams[i], cams[i - 1]);
    }
    return cams;
}

void RenderWorld::Cull(Camera* cam, CameraView& v) {
    v.camera = cam;
    v.view = cam->worldToCameraMatrix();
    v.projection = cam->projectionMatrix();
    v.viewProjection = v.projection * v.view;
    // The last column of the inverse view matrix is the camera's place in the world.
    v.position = Vector3(glm::inverse(v.view)[3]);
    v.frustum = Frustum::FromMatrix(v.viewProjection);
    v.renderers.clear();
    size_t terrainCount = 0;
    const float drawDistance = Graphics::Quality().drawDistance;
    const float maxSqr = drawDistance * drawDistance;
    const RenderQuality& quality = Graphics::Quality();
    auto& stats = Graphics::Stats();
    candidates_.clear();
    CullGrid& grid = CullGrid::Instance();
    grid.Query(v.position, drawDistance, candidates_, &v.frustum);
    // Counts what the grid ruled out; the loop below adds those it rejects by distance, frustum or
    // size, but not those skipped by layer.
    stats.renderersCulled += static_cast<int>(Renderer::All().size() - candidates_.size());
    for (const CullGrid::Candidate& c : candidates_) {
        Renderer* r = c.renderer;
        Bounds b;
        int layer;
        // A current record supplies bounds and layer without asking the renderer; otherwise its
        // state is checked and read directly.
        if (const CullGrid::Record* rec = grid.Current(c.slot)) {
            b = rec->bounds;
            layer = rec->layer;
        } else {
            if (!r->isActiveAndEnabled() || !r->HasGeometry()) continue;
            b = r->bounds();
            layer = r->gameObject()->layer();
            grid.Note(c.slot);
        }
        if (!(cam->cullingMask & (1 << layer))) continue;
        const float sqr = b.SqrDistance(v.position);
        // The cheap squared distance is tested first, so the square root is taken only for boxes
        // in range and in view.
        if (sqr > maxSqr || !v.frustum.Intersects(b) ||
            CullGrid::TooSmallToSee(Vec3::Magnitude(b.extents), std::sqrt(sqr), quality.smallObjectDistance,
                                    cam->minObjectRadius)) {
            ++stats.renderersCulled;
            continue;
        }
        r->MarkVisible();
        v.renderers.push_back(r);
    }
    std::vector<Terrain::PatchDraw>& patches = patches_;
    for (Terrain* t : Terrain::activeTerrains()) {
        if (!t->isActiveAndEnabled() || !t->terrainData) continue;
        if (!(cam->cullingMask & (1 << t->gameObject()->layer()))) continue;
        t->CollectPatches(v.position, v.frustum, patches);
        if (patches.empty()) continue;
        // The patch lists keep their storage from frame to frame.
        if (v.terrains.size() == terrainCount) v.terrains.push_back({t, {}});
        CameraView::TerrainPatches& tp = v.terrains[terrainCount++];
        tp.terrain = t;
        tp.patches.clear();
        for (auto& p : patches) tp.patches.emplace_back(p.patch, p.lod);
    }
    // Drops entries left by an earlier view: if that had two terrains and this one has one, the
    // second would otherwise be drawn again.
    v.terrains.resize(terrainCount);
}

bool RenderWorld::ScreenHidden() const {
    const GameObject* overlay = overlay_.get();
    // The test function is not called while the overlay is active.
    return (overlay && overlay->activeInHierarchy()) || (hidden_ && hidden_());
}

void RenderWorld::Render() {
    auto& stats = Graphics::Stats();
    stats = Graphics::FrameStats{};
    // Must precede every Cull, as MarkVisible stamps renderers with the frame number advanced
    // here.
    Renderer::BeginCullFrame();
    if (!Graphics::IsHeadless() && !gl_) gl_ = std::make_unique<GlRenderer>();
    if (Graphics::IsHeadless()) gl_.reset();
    Uploadable::gpuPresent = gl_ != nullptr;
    if (gl_) gl_->BeginFrame();
    // Asked once before the loop, so all cameras of the frame get the same answer.
    const bool covered = ScreenHidden();
    for (Camera* cam : OrderedCameras()) {
        if (!cam->isActiveAndEnabled()) continue;  // an earlier camera's callback may disable it
        GameObject* go = cam->gameObject();
        // Sent before Cull, so a callback can still move the camera; by OnPreRender the matrices
        // and visible list are already taken.
        SendMessage(go, "OnPreCull");
        Cull(cam, scratch_);
        ++stats.cameras;
        stats.renderersDrawn += static_cast<int>(scratch_.renderers.size());
        SendMessage(go, "OnPreRender");
        // A covered screen skips only cameras without a target texture; the others are still
        // drawn.
        if (gl_ && !(covered && !cam->targetTexture)) gl_->DrawCamera(scratch_);
        SendMessage(go, "OnPostRender");
    }
    if (gl_) gl_->EndFrame();
}

}  // namespace ew
