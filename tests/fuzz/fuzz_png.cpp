// Both picture readers on the same bytes: the player's PNGs (libpng, size-checked) and the
// game's own textures.
#include <cstddef>
#include <cstdint>

#include "platform/core/log.h"
#include "platform/render/texture2d.h"
#include "platform/services/gallery/png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ew::LogCapture quiet(true);
    if (auto img = ew::PngDecoder::Decode(data, size, "fuzz.png")) {
        if (img->rgba.size() != static_cast<size_t>(img->width) * static_cast<size_t>(img->height) * 4)
            __builtin_trap();
    }
    ew::Texture2D texture(1, 1);
    texture.LoadImage(data, size);
    return 0;
}
