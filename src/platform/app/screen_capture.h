#pragma once
// Screenshots: the finished frame (3-D and UI) is read back just before the buffer swap and
// written as PNG.
#include <string>
#include <vector>

namespace ew {

class ScreenCapture {
public:
    // Queues a capture of the current frame; written at its end. Headless: one warning, no file.
    static void CaptureScreenshot(const std::string& path);
    // Writes the queued captures (the window's swap hook calls this). True when all succeeded.
    static bool WritePending();
    static bool HasPending();
    // Writes RGBA8 pixels (top row first) to a PNG; false and one error line on failure.
    static bool WritePng(const std::string& path, int width, int height,
                         const std::vector<unsigned char>& rgba);
};

}  // namespace ew
