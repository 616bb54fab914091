#pragma once
// The body-kit part kinds, in the order the shop's arrays and keys use.
namespace ew {

enum class ItemType { FrontBumper = 0, RearBumper = 1, SideSkirt = 2, Rims = 3, Spoiler = 4 };

// The word of a kind in the stored keys ("FrontBumper" … "Spoiler").
inline const char* ItemTypeKey(ItemType t) {
    switch (t) {
        case ItemType::FrontBumper:
            return "FrontBumper";
        case ItemType::RearBumper:
            return "RearBumper";
        case ItemType::SideSkirt:
            return "SideSkirt";
        case ItemType::Rims:
            return "Rims";
        case ItemType::Spoiler:
            return "Spoiler";
    }
    return "";
}

}  // namespace ew
