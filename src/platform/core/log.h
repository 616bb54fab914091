#pragma once
// The engine log: three levels on stderr with a level prefix; tests capture it.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ew {

enum class LogLevel { Info, Warning, Error };

namespace Debug {
void Write(LogLevel level, std::string_view message);
inline void Log(std::string_view m) {
    Write(LogLevel::Info, m);
}
inline void LogWarning(std::string_view m) {
    Write(LogLevel::Warning, m);
}
inline void LogError(std::string_view m) {
    Write(LogLevel::Error, m);
}
template <class... A>
void Log(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void LogWarning(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void LogError(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
}
// Programmer errors go to EW_ASSERT (platform/core/assert.h).
}  // namespace Debug

struct LogLine {
    LogLevel level;
    std::string text;
};

// Records every log line while alive (nests; the innermost capture sees the lines).
// Lines still reach stderr unless `quiet`.
class LogCapture {
public:
    explicit LogCapture(bool quiet = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(LogLevel level) const;
    int Count(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    friend void Debug::Write(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
    bool quiet_;
    LogCapture* previous_;
};

}  // namespace ew
