// The model loader on any bytes, as .glb when they start like one, else as .gltf text; a model
// it accepts is built into a template.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/model.h"
#include "platform/render/register_render.h"

static std::string g_base;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ew::RegisterRenderTypes();
    // Files a model names by path are looked for in an empty folder.
    g_base = (std::filesystem::temp_directory_path() / ("ew-fuzz-gltf-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(g_base);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ew::LogCapture quiet(true);
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    ew::World world;
    auto model = ew::Model::LoadFromMemory(data, size, binary, g_base, binary ? "fuzz.glb" : "fuzz.gltf");
    if (model) (void)model->GetTemplate();
    return 0;
}
