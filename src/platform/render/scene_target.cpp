/*
 * Keeps up to two framebuffers for one picture: a multisampled one and a single-sampled one at the
 * scaled size. Bind() rebuilds them when the request changes, picks the one to draw into and
 * clears it on first use; Present() then copies multisampled to scaled to window, leaving out a
 * step whose target does not exist. used_ ties the two together: it is set only when an off-screen
 * target was handed out. A framebuffer name of 0 means both "no target" here and the window to GL.
 */
#include "platform/render/scene_target.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/render/graphics.h"

namespace ew {

namespace {

// Names are written to the references even on failure, so the caller has to pass them to
// DropTarget().
bool MakeTarget(int w, int h, int samples, unsigned& fbo, unsigned& color, unsigned& depth) {
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

void DropTarget(unsigned& fbo, unsigned& color, unsigned& depth) {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
}

}  // namespace

SceneTarget::~SceneTarget() {
    if (!Graphics::IsHeadless()) Release();  // headless: the context took every name with it
}

// For example 1281 at 0.5 is 640.5, which lround takes to 641; a scale of 0.1 counts as 0.25, so
// 1920 gives 480.
int SceneTarget::ScaledSide(int side, float scale) {
    const float s = std::clamp(scale, 0.25f, 1.0f);
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(side) * s)));
}

void SceneTarget::Release() {
    DropTarget(msaaFbo_, msaaColor_, msaaDepth_);
    DropTarget(fbo_, color_, depth_);
}

void SceneTarget::Build(int w, int h, int samples, bool scaled) {
    Release();
    if (samples > 1 && !MakeTarget(w, h, samples, msaaFbo_, msaaColor_, msaaDepth_)) {
        Debug::LogWarning("Renderer: {}x MSAA target unavailable; drawing without anti-aliasing", samples);
        DropTarget(msaaFbo_, msaaColor_, msaaDepth_);
    }
    // Without the scaled target the multisampled one goes too: its resolve cannot change size, so
    // it could not fill the window.
    if (scaled && !MakeTarget(w, h, 0, fbo_, color_, depth_)) {
        Debug::LogWarning("Renderer: {}x{} scene target unavailable; drawing at the window's size", w, h);
        Release();
    }
}

unsigned SceneTarget::Bind(int windowWidth, int windowHeight, float scale, int samples) {
    const int w = ScaledSide(windowWidth, scale), h = ScaledSide(windowHeight, scale);
    const bool scaled = w != windowWidth || h != windowHeight;
    // 0 and 1 both mean no multisampling; folding them together avoids a rebuild when one replaces
    // the other.
    if (samples <= 1) samples = 0;
    if (samples != samples_ || w != w_ || h != h_ || winW_ != windowWidth || winH_ != windowHeight) {
        // Stores the request, not the outcome, so a failed target is not retried and logged again
        // until the size or sample count changes.
        samples_ = samples, w_ = w, h_ = h;
        winW_ = windowWidth, winH_ = windowHeight;
        if (scaled || samples > 1)
            Build(w, h, samples, scaled);
        else
            Release();
    }
    const unsigned fbo = msaaFbo_ ? msaaFbo_ : fbo_;
    if (!fbo) {
        // Straight into the window, at its size.
        drawW_ = windowWidth, drawH_ = windowHeight;
        return 0;
    }
    drawW_ = w_, drawH_ = h_;
    if (!used_) {
        // The first screen camera of the frame starts from a clean buffer.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        // glClear obeys the depth mask; left off by an earlier pass, it would keep the last
        // frame's depth.
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        used_ = true;
    }
    return fbo;
}

void SceneTarget::Present() {
    if (!used_) return;
    used_ = false;
    glDisable(GL_SCISSOR_TEST);  // a blit is clipped by the scissor box
    if (msaaFbo_) {
        // A multisampled picture resolves only into one of its own size.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        // When nothing is scaled fbo_ is 0, so this resolves straight into the window, whose size
        // w_ and h_ then equal.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
        glBlitFramebuffer(0, 0, w_, h_, 0, 0, w_, h_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (fbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w_, h_, 0, 0, winW_, winH_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace ew
