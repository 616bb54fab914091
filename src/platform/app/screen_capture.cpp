/*
 * Queues screenshot paths during a frame, then reads the framebuffer once and writes that one
 * picture to each queued path. The queue is shared by the whole process, and it must be flushed
 * before the buffers are swapped.
 */
#include "platform/app/screen_capture.h"

#include <stb_image_write.h>

#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/render/graphics.h"

namespace ew {

namespace {
std::vector<std::string> g_pending;
}

void ScreenCapture::CaptureScreenshot(const std::string& path) {
    if (Graphics::IsHeadless()) {
        Debug::LogWarning("ScreenCapture: no picture to capture without a window; \"{}\" not written", path);
        return;
    }
    g_pending.push_back(path);
}

bool ScreenCapture::HasPending() {
    return !g_pending.empty();
}

bool ScreenCapture::WritePending() {
    if (g_pending.empty()) return true;
    std::vector<std::string> paths;
    // Emptying the queue up front means a failed read or write drops its paths instead of trying
    // them again next frame.
    paths.swap(g_pending);
    std::vector<unsigned char> px;
    if (!Graphics::ReadPixels(Screen::width, Screen::height, px)) return false;
    // The default framebuffer has no meaningful alpha; make the picture opaque.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    bool ok = true;
    // WritePng stands left of && so the remaining files are still written after one fails.
    for (auto& p : paths) ok = WritePng(p, Screen::width, Screen::height, px) && ok;
    return ok;
}

bool ScreenCapture::WritePng(const std::string& path, int width, int height,
                             const std::vector<unsigned char>& rgba) {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // The error code keeps this from throwing; a folder that could not be made shows up as a
    // failed write below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // Widening before the multiplication avoids int overflow; 1280x720 needs 3686400 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4 ||
        !stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Debug::LogError("ScreenCapture: cannot write \"{}\"", path);
        return false;
    }
    Debug::Log("ScreenCapture: wrote \"{}\" ({}x{})", path, width, height);
    return true;
}

}  // namespace ew
