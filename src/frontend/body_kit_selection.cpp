/*
 * Runs the item buttons of one body-kit kind, with the kind's own steps supplied by subclasses.
 * FindPart has to succeed before PartCarID or ShowItem is used, because it finds the component
 * they work on. Ownership and the fitted item are read from and written to PlayerPrefs under keys
 * that begin with the car's number.
 */
#include "frontend/body_kit_selection.h"

#include <string>

#include "frontend/t_shop.h"
#include "platform/core/log.h"
#include "platform/data/player_prefs.h"
#include "platform/ui/text.h"

namespace ew {

namespace {
// Car 2, item 4 gives "2", the kind's key, then "4"; a stored value of 3 under it means owned.
std::string OwnedKey(int carID, ItemType kind, int item) {
    return std::to_string(carID) + ItemTypeKey(kind) + std::to_string(item);
}
}  // namespace

void BodyKitSelection::Start() {
    started_ = true;
    if (T_Shop* shop = tShop.get()) {
        const auto& prices = shop->Prices(Kind());
        auto& labels = shop->PriceTexts(Kind());
        for (size_t i = 0; i < labels.size() && i < prices.size(); ++i)
            if (labels[i]) labels[i]->text = std::to_string(prices[i]);
    }
    UpdateLocks();
}

void BodyKitSelection::OnEnable() {
    // The first activation comes before Start, which updates the locks itself after writing the
    // prices.
    if (started_) UpdateLocks();
}

void BodyKitSelection::UpdateLocks() {
    T_Shop* shop = tShop.get();
    if (!shop || !FindPart()) return;
    const int carID = PartCarID();
    auto& locks = shop->Locks(Kind());
    const size_t n = shop->Prices(Kind()).size();
    for (size_t i = 0; i < n && i < locks.size(); ++i) {
        if (!locks[i]) continue;
        locks[i]->SetActive(true);
        if (PlayerPrefs::GetInt(OwnedKey(carID, Kind(), static_cast<int>(i))) == 3)
            locks[i]->SetActive(false);
    }
}

void BodyKitSelection::Select(int id) {
    if (!FindPart()) {
        Debug::LogWarning(std::string("No vehicle with ") + ItemTypeKey(Kind()) + " parts in the showroom");
        return;
    }
    const int carID = PartCarID();
    // Shown before ownership is checked, so an item not owned is previewed behind the purchase
    // window.
    ShowItem(id);
    if (PlayerPrefs::GetInt(OwnedKey(carID, Kind(), id)) == 3) {
        PlayerPrefs::SetInt(std::to_string(carID) + ItemTypeKey(Kind()) + "ID", id);
        if (tShop) tShop->ShowWindow(false);
    } else if (T_Shop* shop = tShop.get()) {
        // The shop is told the car, item and kind before its window opens, so the window never
        // opens on the previous choice.
        shop->carID = carID;
        shop->itemID = id;
        shop->itemType = Kind();
        shop->ShowWindow(true);
    }
}

}  // namespace ew
