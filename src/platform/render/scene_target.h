#pragma once
// The off-screen colour + depth target the screen cameras' 3-D passes draw into when the frame
// is multisampled or drawn at a fraction of the window's size (the quality level's render
// scale). Present() resolves it and scales it up, once per frame, into the whole window, before
// the UI draws at full size on top. With neither, the cameras draw straight into the window.
namespace ew {

class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // The pixel size the 3-D passes draw at for a window of w x h: each side scaled (clamped to
    // 0.25..1) and rounded, at least one pixel.
    static int ScaledSide(int side, float scale);

    // The framebuffer a screen camera draws into this frame (0: the window), made or remade for
    // this size, scale and sample count. The first call of a frame clears it.
    // A target that cannot be made is logged once and the cameras draw into the window.
    unsigned Bind(int windowWidth, int windowHeight, float scale, int samples);
    // The size the last Bind() asked the camera to draw at.
    int width() const { return drawW_; }
    int height() const { return drawH_; }

    // Called once at the end of the scene: resolves and scales what was drawn into the window.
    void Present();
    void BeginFrame() { used_ = false; }

private:
    void Release();
    void Build(int w, int h, int samples, bool scaled);

    unsigned msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;  // multisampled, when samples > 1
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;              // single-sampled, when scaled
    int w_ = 0, h_ = 0, samples_ = -1, winW_ = 0, winH_ = 0;
    int drawW_ = 0, drawH_ = 0;
    bool used_ = false;
};

}  // namespace ew
