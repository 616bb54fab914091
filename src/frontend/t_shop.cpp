/*
 * Carries out a purchase in the body-kit shop for the item held in carID, itemID and itemType,
 * which must be set before BuyItem runs. The kind picks one price, lock and label array through
 * Prices, Locks and PriceTexts, and itemID is the index into them. BuyItem takes the money through
 * tMoney, records the purchase in PlayerPrefs and closes the window through ShowWindow.
 */
#include "frontend/t_shop.h"

#include <string>

#include "frontend/t_money.h"
#include "platform/core/log.h"
#include "platform/data/player_prefs.h"
#include "platform/ui/text.h"

namespace ew {

std::vector<int>& T_Shop::Prices(ItemType t) {
    // Spoiler leaves the switch and is answered by the return below it, so the function returns an
    // array on every path; a new kind without a case here would silently get the spoiler prices.
    switch (t) {
        case ItemType::FrontBumper:
            return FrontBumperPrice;
        case ItemType::RearBumper:
            return RearBumperPrice;
        case ItemType::SideSkirt:
            return SideSkirtPrice;
        case ItemType::Rims:
            return RimsPrice;
        case ItemType::Spoiler:
            break;
    }
    return SpoilerPrice;
}

std::vector<Ref<GameObject>>& T_Shop::Locks(ItemType t) {
    switch (t) {
        case ItemType::FrontBumper:
            return FrontBumperLocks;
        case ItemType::RearBumper:
            return RearBumperLocks;
        case ItemType::SideSkirt:
            return SideSkirtLocks;
        case ItemType::Rims:
            return RimsLocks;
        case ItemType::Spoiler:
            break;
    }
    return SpoilerLocks;
}

std::vector<Ref<Text>>& T_Shop::PriceTexts(ItemType t) {
    switch (t) {
        case ItemType::FrontBumper:
            return FrontBumperPriceTexts;
        case ItemType::RearBumper:
            return RearBumperPriceTexts;
        case ItemType::SideSkirt:
            return SideSkirtPriceTexts;
        case ItemType::Rims:
            return RimsPriceTexts;
        case ItemType::Spoiler:
            break;
    }
    return SpoilerPriceTexts;
}

void T_Shop::BuyItem() {
    const auto& prices = Prices(itemType);
    T_Money* money = tMoney.get();
    if (!money || itemID < 0 || itemID >= static_cast<int>(prices.size())) {
        // The buttons and arrays do not match (a scene fault): nothing is paid or granted.
        Debug::LogError("T_Shop: no price for item " + std::to_string(itemID) + " of " +
                        ItemTypeKey(itemType) + (money ? "" : " (no T_Money)"));
        ShowWindow(false);
        return;
    }
    const int price = prices[static_cast<size_t>(itemID)];
    // Having exactly the price is enough: 500 against a price of 500 buys the item and leaves 0.
    if (money->GetMoney() < price) {
        money->PlayAudio(true);
        if (money->showOfferWindow) money->showOfferWindow->SetActive(true);
    } else {
        money->ChangeMoney(-price);
        const std::string kind = ItemTypeKey(itemType);
        // These key strings are the saved format, so changing how they are built would orphan
        // purchases already stored. For car 2 and item 4, the first key is "2", the kind and "4";
        // the second is "2", the kind and "ID", and holds 4.
        PlayerPrefs::SetInt(std::to_string(carID) + kind + std::to_string(itemID), 3);
        PlayerPrefs::SetInt(std::to_string(carID) + kind + "ID", itemID);
        auto& locks = Locks(itemType);
        // Only the price array was checked against itemID, so the lock array may be shorter or
        // hold an empty entry; the purchase then stands without an icon to hide.
        if (itemID < static_cast<int>(locks.size()) && locks[static_cast<size_t>(itemID)])
            locks[static_cast<size_t>(itemID)]->SetActive(false);
        money->PlayAudio(false);
    }
    ShowWindow(false);
}

void T_Shop::ShowWindow(bool state) {
    if (shopWindow) shopWindow->SetActive(state);
}

// itemType is not listed, so it keeps its FrontBumper default until code assigns it.
void T_Shop::Reflect(TypeBuilder<T_Shop>& t) {
    t.Field("shopWindow", &T_Shop::shopWindow)
        .Field("carID", &T_Shop::carID)
        .Field("itemID", &T_Shop::itemID)
        .Field("FrontBumperPrice", &T_Shop::FrontBumperPrice)
        .Field("FrontBumperLocks", &T_Shop::FrontBumperLocks)
        .Field("FrontBumperPriceTexts", &T_Shop::FrontBumperPriceTexts)
        .Field("RearBumperPrice", &T_Shop::RearBumperPrice)
        .Field("RearBumperLocks", &T_Shop::RearBumperLocks)
        .Field("RearBumperPriceTexts", &T_Shop::RearBumperPriceTexts)
        .Field("SideSkirtPrice", &T_Shop::SideSkirtPrice)
        .Field("SideSkirtLocks", &T_Shop::SideSkirtLocks)
        .Field("SideSkirtPriceTexts", &T_Shop::SideSkirtPriceTexts)
        .Field("RimsPrice", &T_Shop::RimsPrice)
        .Field("RimsLocks", &T_Shop::RimsLocks)
        .Field("RimsPriceTexts", &T_Shop::RimsPriceTexts)
        .Field("SpoilerPrice", &T_Shop::SpoilerPrice)
        .Field("SpoilerLocks", &T_Shop::SpoilerLocks)
        .Field("SpoilerPriceTexts", &T_Shop::SpoilerPriceTexts)
        .Field("tMoney", &T_Shop::tMoney)
        .Method("BuyItem", &T_Shop::BuyItem)
        .Method("ShowWindow", &T_Shop::ShowWindow);
}

}  // namespace ew
