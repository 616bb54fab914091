#pragma once
// Process-wide graphics state: which backend draws (GL or none) and the few facts other
// subsystems (UI, screenshots) need about it. The GL context is current on the main thread
// during Stage::Render whenever IsHeadless() is false.
#include <cstdint>
#include <string>
#include <vector>

namespace ew {

// What the quality level asks of the renderer; QualitySettings (platform/app) fills it.
struct RenderQuality {
    bool shadows = true;
    int shadowResolution = 1024;     // texels per side of the sun's shadow map
    float shadowDistance = 80;       // m from the camera covered by shadows
    float drawDistance = 800;        // m; meshes farther away are culled (terrain is not)
    int msaaSamples = 0;             // 0 or 4
    float terrainDetail = 1;         // the terrain's full-detail distance is scaled by it
    bool terrainNormalMaps = true;   // off: the terrain is lit by its mesh normals alone
    bool terrainLayerMeans = false;  // on: the terrain's layers by their mean colours, grained by
                                     // the first layer's picture (two texture reads a pixel)
    bool simpleSky = false;          // the sky's gradient without the sun's disc and glow
    float renderScale = 1;           // the screen cameras' 3-D passes draw at this fraction of the
                                     // window's size and are scaled up under the full-size UI
    float textureCameraScale = 1;    // sides of the map's and mirrors' pictures, times their own size
    // Meshes no larger than CullGrid::kSizeClassRadius[i] (bounds' half diagonal) are not drawn
    // beyond smallObjectDistance[i] m (0: as far as drawDistance): people, crates and posts far
    // off cost a rasterizer's triangle set-up and a block of pixels each for a speck.
    float smallObjectDistance[3] = {0, 0, 0};

    // The terrain's normal maps are read only by the program that shades by whole pictures.
    bool TerrainReadsNormalMaps() const { return terrainNormalMaps && !terrainLayerMeans; }
};

class Graphics {
public:
    // True until a window with a GL context has been opened (and again after it closes).
    static bool IsHeadless();
    // Called by the window when its context is made current (ready) or destroyed.
    static void SetContextReady(bool ready);
    // Bumped each time a context is created, so GL names made in an older one are never
    // deleted in a newer one.
    static unsigned ContextGeneration();

    // Drawable size in pixels of the default framebuffer.
    static int Width();
    static int Height();

    // GL version string (empty headless), for logs.
    static const std::string& DeviceVersion();

    // Reads the default framebuffer as RGBA8, top row first. False when headless.
    static bool ReadPixels(int width, int height, std::vector<uint8_t>& rgbaTopDown);

    static RenderQuality& Quality();

    // Counters of the last rendered frame (every camera).
    struct FrameStats {
        int cameras = 0;
        int drawCalls = 0;
        int instancedBatches = 0;
        int renderersDrawn = 0;
        int renderersCulled = 0;
        long triangles = 0;
    };
    static FrameStats& Stats();
};

// Immediate render state that components may flip around a camera's render (mirror views).
struct GL {
    // Front faces are clockwise instead of counter-clockwise while set.
    static inline bool invertCulling = false;
};

}  // namespace ew
