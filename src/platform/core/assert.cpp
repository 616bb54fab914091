#include "platform/core/assert.h"

#include <atomic>
#include <cstdlib>

#include "platform/core/log.h"

namespace ew {

namespace {
void DefaultHandler(const char* condition, const char* message, const char* file, int line) {
    Debug::LogError("assertion failed: {} ({}) at {}:{}", message, condition, file, line);
    std::abort();
}
std::atomic<AssertHandler> g_handler{&DefaultHandler};
}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    return g_handler.exchange(handler ? handler : &DefaultHandler);
}

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
    g_handler.load()(condition, message, file, line);
}

}  // namespace ew
