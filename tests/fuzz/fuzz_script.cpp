// The play-through script reader: commands, or the first bad line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/ui/script_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ew::LogCapture quiet(true);
    std::vector<ew::ScriptRunner::Command> commands;
    std::string error;
    if (!ew::ScriptRunner::Parse(std::string(reinterpret_cast<const char*>(data), size), commands, error) &&
        error.empty())
        __builtin_trap();  // refused without saying why
    return 0;
}
