#pragma once
// What the simulated network shows: one of the game's own advertisements (a tip, or a vehicle
// from the garage with its picture).
#include <string>

namespace ew {

struct HouseAd {
    std::string title;
    std::string text;
    std::string picture;  // asset path of a picture, empty for a text-only advertisement
};

}  // namespace ew
