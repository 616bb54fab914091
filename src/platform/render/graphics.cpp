/*
 * Keeps the process-wide graphics state in file-local variables behind static accessors; quality
 * and statistics go out by reference, so callers change them in place. SetContextReady moves the
 * state between headless and ready, and ReadPixels gives up before any GL call while headless.
 */
#include "platform/render/graphics.h"

#include <epoxy/gl.h>

#include <cstring>

#include "platform/core/screen.h"

namespace ew {

namespace {
bool g_ready = false;
unsigned g_generation = 0;
std::string g_version;
RenderQuality g_quality;
Graphics::FrameStats g_stats;
}  // namespace

bool Graphics::IsHeadless() {
    return !g_ready;
}

void Graphics::SetContextReady(bool ready) {
    // Only a change from not ready to ready counts as a new context; a repeated ready call keeps
    // the generation.
    if (ready && !g_ready) {
        ++g_generation;
        const GLubyte* v = glGetString(GL_VERSION);
        g_version = v ? reinterpret_cast<const char*>(v) : "";
    }
    if (!ready) g_version.clear();
    g_ready = ready;
}

unsigned Graphics::ContextGeneration() {
    return g_generation;
}
int Graphics::Width() {
    return Screen::width;
}
int Graphics::Height() {
    return Screen::height;
}
const std::string& Graphics::DeviceVersion() {
    return g_version;
}
RenderQuality& Graphics::Quality() {
    return g_quality;
}
Graphics::FrameStats& Graphics::Stats() {
    return g_stats;
}

bool Graphics::ReadPixels(int width, int height, std::vector<uint8_t>& out) {
    if (!g_ready || width <= 0 || height <= 0) return false;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    out.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL returns the bottom row first, so rows are copied in reverse: with height 3, output row 0
    // is raw row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * row,
                    raw.data() + static_cast<size_t>(height - 1 - y) * row, row);
    return true;
}

}  // namespace ew
