#pragma once
// A decoded picture on the CPU: RGBA8, top row first.
#include <cstdint>
#include <vector>

namespace ew {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4
    bool empty() const { return width <= 0 || height <= 0; }
};

}  // namespace ew
