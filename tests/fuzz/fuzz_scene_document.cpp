// The scene and template file reader on any bytes: a document, or one error and null.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/log.h"
#include "platform/data/scene_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ew::LogCapture quiet(true);
    std::string error;
    auto doc = ew::SceneDocument::Parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                        "fuzz.scene.json", &error);
    if (!doc) {
        if (error.empty()) __builtin_trap();  // refused without saying why
        return 0;
    }
    (void)doc->ObjectCount();
    (void)doc->TemplatePaths();
    return 0;
}
