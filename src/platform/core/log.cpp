/*
 * Writes log lines to stderr and hands them to the innermost active capture. Captures form a
 * linked stack through previous_, with g_capture as its top, and one mutex guards both the stack
 * and the writing of lines.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <mutex>

namespace ew {

namespace {
std::mutex g_logMutex;
LogCapture* g_capture = nullptr;
}  // namespace

void Debug::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(g_logMutex);
    const char* prefix = level == LogLevel::Info      ? "[info] "
                         : level == LogLevel::Warning ? "[warning] "
                                                      : "[error] ";
    if (g_capture) g_capture->lines_.push_back({level, std::string(message)});
    if (!g_capture || !g_capture->quiet_) {
        // The precision argument bounds the print, because a string_view need not end in a null
        // character.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
    }
}

LogCapture::LogCapture(bool quiet) : quiet_(quiet) {
    std::lock_guard lock(g_logMutex);
    previous_ = g_capture;
    g_capture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard lock(g_logMutex);
    // Restoring the saved pointer is right only if captures end in the reverse order of their
    // creation, as scoped locals do.
    g_capture = previous_;
}

bool LogCapture::Contains(std::string_view f) const {
    for (auto& l : lines_)
        if (l.text.find(f) != std::string::npos) return true;
    return false;
}
bool LogCapture::Contains(LogLevel level, std::string_view f) const {
    for (auto& l : lines_)
        if (l.level == level && l.text.find(f) != std::string::npos) return true;
    return false;
}
int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& l : lines_) n += l.level == level;
    return n;
}
int LogCapture::Count(std::string_view f) const {
    int n = 0;
    for (auto& l : lines_) n += l.text.find(f) != std::string::npos;
    return n;
}

}  // namespace ew
