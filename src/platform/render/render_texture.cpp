/*
 * Manages the GL framebuffer, colour texture and optional depth buffer behind an off-screen
 * target. The objects are made on first use and belong to one context generation; when Graphics
 * reports another, the old names are dropped and new objects made.
 */
#include "platform/render/render_texture.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/graphics.h"

namespace ew {

RenderTexture::RenderTexture(int width, int height, int depthBits) : depthBits_(depthBits) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    wrapMode = TextureWrapMode::Clamp;
    filterMode = FilterMode::Bilinear;
}

RenderTexture::~RenderTexture() {
    Release();
}

void RenderTexture::SetSize(int width, int height) {
    if (width == width_ && height == height_) return;
    // Must come before the new size is stored only in the sense that the old objects no longer fit
    // it; Create allocates from width_ and height_ on the next use.
    Release();
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

bool RenderTexture::Create() {
    if (Graphics::IsHeadless()) return false;
    if (fbo_ && generation_ == Graphics::ContextGeneration()) return true;
    // Names from an earlier context mean nothing in this one, so they are forgotten rather than
    // deleted.
    fbo_ = color_ = depthRb_ = 0;
    generation_ = Graphics::ContextGeneration();
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists, so the minifying filter must be one without mipmaps; GL's default would
    // leave the texture incomplete.
    GLint f = filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    GLint wrap = wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    // Any positive depthBits_ gets the same 24-bit buffer; zero leaves the target without depth.
    if (depthBits_ > 0) {
        glGenRenderbuffers(1, &depthRb_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Leaves the default framebuffer bound, not the one bound before, so get a target's handles
    // before binding another for drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Debug::LogError("RenderTexture: {}x{} target is incomplete (status 0x{:x})", width_, height_, status);
        Release();
        return false;
    }
    return true;
}

void RenderTexture::Release() {
    // Deleting old names in a newer context could destroy unrelated objects that were given the
    // same numbers.
    if (fbo_ && !Graphics::IsHeadless() && generation_ == Graphics::ContextGeneration()) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &color_);
        if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
    }
    fbo_ = color_ = depthRb_ = 0;
}

unsigned RenderTexture::GetNativeTexturePtr() const {
    if (Graphics::IsHeadless()) return 0;
    if (!fbo_ || generation_ != Graphics::ContextGeneration()) const_cast<RenderTexture*>(this)->Create();
    return color_;
}

unsigned RenderTexture::framebuffer() {
    if (Graphics::IsHeadless()) return 0;
    if (!fbo_ || generation_ != Graphics::ContextGeneration()) Create();
    return fbo_;
}

}  // namespace ew
