// The settings file over the defaults: whatever the text, the values stay in their ranges.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/log.h"
#include "platform/services/settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ew::LogCapture quiet(true);
    bool ok = false;
    ew::Settings s = ew::Settings::Parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                         ew::Settings{}, "fuzz/settings.json", &ok);
    if (!(s.httpTimeout > 0) || !(s.adSimulation.loadDelay >= 0) || !(s.adSimulation.fillRate >= 0) ||
        !(s.adSimulation.fillRate <= 1))
        __builtin_trap();
    (void)s.ToJson();
    return 0;
}
