/*
 * Shows one stored item of a body-kit kind and builds the preference keys for that kind.
 */
#include "vehicle/body_kit_part.h"

#include "platform/core/log.h"
#include "platform/data/player_prefs.h"
#include "vehicle/vehicle_view.h"

namespace ew {

// Everything is hidden first, so an id out of range or an empty slot leaves nothing showing.
void BodyKitPart::SetItem(int id, bool state) {
    auto& items = Items();
    for (auto& item : items)
        if (item) item->SetActive(false);
    if (id >= 0 && id < static_cast<int>(items.size()) && items[static_cast<size_t>(id)])
        items[static_cast<size_t>(id)]->SetActive(state);
}

int BodyKitPart::ShownItem() const {
    const auto& items = Items();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->activeSelf()) return static_cast<int>(i);
    return -1;
}

std::string BodyKitPart::SelectedKey() const {
    // Car 3 with a kind named "Skirt" gives "3SkirtID"; OwnedKey for its item 2 gives "3Skirt2".
    return std::to_string(carID) + KindName() + "ID";
}
std::string BodyKitPart::OwnedKey(int item) const {
    return std::to_string(carID) + KindName() + std::to_string(item);
}

void BodyKitPart::Start() {
    vehicleView = GetComponent<VehicleView>();
    // Must come before the lookup below, because the key contains carID.
    if (VehicleView* v = vehicleView.get()) carID = v->carID;
    startItem_ = PlayerPrefs::GetInt(SelectedKey());
    SetItem(startItem_, true);
}

}  // namespace ew
