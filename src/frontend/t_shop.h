#pragma once
// The body-kit shop: the purchase window for the item last previewed (carID, itemID,
// itemType), each kind's prices, lock icons and price labels, and the money (tMoney). A
// purchase pays, marks the item owned ("<carID><Kind><item>" = 3), selects it
// ("<carID><Kind>ID") and hides its lock; short money plays the error sound and opens the offer
// window. The window closes either way.
//
// Scene wiring (on the customisation panel): shopWindow with a buy button calling BuyItem and a
// close button calling ShowWindow(false); per kind, price, lock and label arrays with one entry
// per item button; tMoney.
#include <vector>

#include "frontend/item_type.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace ew {

class Text;
class T_Money;

class T_Shop : public Behaviour {
public:
    Ref<GameObject> shopWindow;
    int carID = 0;
    int itemID = 0;
    ItemType itemType = ItemType::FrontBumper;
    std::vector<int> FrontBumperPrice;
    std::vector<Ref<GameObject>> FrontBumperLocks;
    std::vector<Ref<Text>> FrontBumperPriceTexts;
    std::vector<int> RearBumperPrice;
    std::vector<Ref<GameObject>> RearBumperLocks;
    std::vector<Ref<Text>> RearBumperPriceTexts;
    std::vector<int> SideSkirtPrice;
    std::vector<Ref<GameObject>> SideSkirtLocks;
    std::vector<Ref<Text>> SideSkirtPriceTexts;
    std::vector<int> RimsPrice;
    std::vector<Ref<GameObject>> RimsLocks;
    std::vector<Ref<Text>> RimsPriceTexts;
    std::vector<int> SpoilerPrice;
    std::vector<Ref<GameObject>> SpoilerLocks;
    std::vector<Ref<Text>> SpoilerPriceTexts;
    Ref<T_Money> tMoney;

    void BuyItem();
    void ShowWindow(bool state);
    std::vector<int>& Prices(ItemType t);
    std::vector<Ref<GameObject>>& Locks(ItemType t);
    std::vector<Ref<Text>>& PriceTexts(ItemType t);

    static void Reflect(TypeBuilder<T_Shop>& t);
};

}  // namespace ew
