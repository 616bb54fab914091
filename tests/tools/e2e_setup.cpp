// Prepares a play-through: stores preference values in a store file and writes a test picture.
//   eightway-e2e-setup --prefs FILE [--int KEY VALUE]... [--png PATH WIDTH HEIGHT]
#include <stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/data/player_prefs.h"

int main(int argc, char** argv) {
    std::string prefs;
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--prefs") && i + 1 < argc) prefs = argv[++i];
    if (prefs.empty() || !ew::PlayerPrefs::Open(prefs)) {
        std::fprintf(stderr,
                     "usage: eightway-e2e-setup --prefs FILE [--int KEY VALUE]... [--png PATH W H]\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--int") && i + 2 < argc) {
            ew::PlayerPrefs::SetInt(argv[i + 1], std::atoi(argv[i + 2]));
            i += 2;
        } else if (!std::strcmp(argv[i], "--png") && i + 3 < argc) {
            const int w = std::atoi(argv[i + 2]), h = std::atoi(argv[i + 3]);
            // Diagonal magenta and lime stripes: nothing like a built-in livery.
            std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                    const bool a = ((x + y) / 16) % 2 == 0;
                    p[0] = a ? 230 : 120, p[1] = a ? 20 : 230, p[2] = a ? 200 : 30, p[3] = 255;
                }
            if (!stbi_write_png(argv[i + 1], w, h, 4, px.data(), w * 4)) {
                std::fprintf(stderr, "cannot write %s\n", argv[i + 1]);
                return 1;
            }
            i += 3;
        }
    }
    ew::PlayerPrefs::Close();
    return 0;
}
