#pragma once
// Reads a PNG file and scales it under a size cap. A missing, unreadable, non-PNG, truncated
// or oversized file yields none and one log line.
#include <optional>
#include <string>

#include "platform/services/gallery/picture.h"

namespace ew {

class PictureLoader {
public:
    // maxSize <= 0: no cap.
    static std::optional<Picture> Load(const std::string& path, int maxSize);
};

}  // namespace ew
