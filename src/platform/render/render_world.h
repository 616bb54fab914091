#pragma once
// RenderWorld: the renderer of one World. Create it after the World; it hooks Stage::Render at
// order 0 and, every frame, culls each enabled camera's view (headless too, so isVisible and
// the counters work in tests) and draws through GL when a context exists.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/cull_grid.h"
#include "platform/render/graphics.h"
#include "platform/render/terrain.h"

namespace ew {

class World;
class Renderer;
class Terrain;
class GlRenderer;

class RenderWorld {
public:
    explicit RenderWorld(World& world);
    ~RenderWorld();
    RenderWorld(const RenderWorld&) = delete;
    RenderWorld& operator=(const RenderWorld&) = delete;

    static RenderWorld* Current() { return current_; }

    // An opaque overlay over the whole screen (a loading panel): while it is active, cameras that
    // draw to the screen are culled as ever but not drawn, as nothing of them would be seen.
    void SetOpaqueOverlay(GameObject* overlay) { overlay_ = overlay; }
    // Something that hides the screen now and then (a fade at full strength), asked once a
    // frame: while it answers true, the screen cameras are culled but not drawn, as above.
    void SetScreenHiddenTest(std::function<bool()> hidden) { hidden_ = std::move(hidden); }
    // Whether the overlay or the test hides the screen now.
    bool ScreenHidden() const;

    // One frame of every camera (the Render hook calls it).
    void Render();

    // What one camera sees this frame: visible renderers and terrain patches.
    struct CameraView {
        Camera* camera = nullptr;
        Matrix4x4 view{1}, projection{1}, viewProjection{1};
        Vector3 position{0, 0, 0};
        Frustum frustum;
        std::vector<Renderer*> renderers;
        struct TerrainPatches {
            Terrain* terrain;
            std::vector<std::pair<int, int>> patches;  // patch, lod
        };
        std::vector<TerrainPatches> terrains;
    };
    // Culls for one camera; used by Render and by tests.
    void Cull(Camera* camera, CameraView& out);
    // Cameras in drawing order: those with a target texture first, then by depth. The list is
    // kept between calls (no allocation per frame) and valid until the next call.
    const std::vector<Camera*>& OrderedCameras();

private:
    World& world_;
    int systemId_ = 0;
    std::unique_ptr<GlRenderer> gl_;
    Ref<GameObject> overlay_;
    std::function<bool()> hidden_;
    CameraView scratch_;
    std::vector<CullGrid::Candidate> candidates_;
    std::vector<Camera*> cameras_;
    std::vector<Terrain::PatchDraw> patches_;
    static inline RenderWorld* current_ = nullptr;
};

}  // namespace ew
