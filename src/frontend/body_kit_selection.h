#pragma once
// The common part of a customisation tab's item buttons for one body-kit kind. Before its
// first frame it writes the kind's prices on the price labels and runs UpdateLocks. Select(id)
// fits an owned item on the showroom vehicle and stores it as selected; an item not owned is
// only shown (a preview that changes nothing stored) and the shop's purchase window opens for it.
//
// Scene wiring (on the tab's sub-panel): tShop. The item buttons call the kind's Select… with
// their index.
#include "frontend/item_type.h"
#include "frontend/t_shop.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class BodyKitSelection : public Behaviour {
public:
    Ref<T_Shop> tShop;

    // Shows each lock icon of the kind, then hides the ones the showroom vehicle owns.
    void UpdateLocks();
    void Select(int id);

    virtual ItemType Kind() const = 0;
    void Start() override;
    // Locks follow the vehicle on show each time the tab opens (it may have changed since).
    void OnEnable() override;

protected:
    // Finds and keeps the kind's component on the showroom vehicle; false when there is none.
    virtual bool FindPart() = 0;
    virtual int PartCarID() const = 0;
    virtual void ShowItem(int id) = 0;
    bool started_ = false;
};

}  // namespace ew
