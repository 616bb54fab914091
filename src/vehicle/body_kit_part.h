#pragma once
// The common part of the body-kit components on a vehicle template: one object per item of a
// kind (bumper, skirt, spoiler), of which at most the selected one shows. Before its first
// frame it takes the vehicle's garage index from the VehicleView beside it and shows the item
// stored under "<carID><Kind>ID" (0 when absent), in the menu's showroom and in "Play" alike.
//
// Scene wiring (on the vehicle root): the kind's array lists the item objects in item order;
// a slot may be empty (that item shows nothing).
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "vehicle/vehicle_view.h"

namespace ew {

class BodyKitPart : public Behaviour {
public:
    Ref<VehicleView> vehicleView;
    int carID = 0;

    // Hides every item, then shows item `id` when `state` and the slot holds an object.
    void SetItem(int id, bool state);
    // The item shown now (-1 when none).
    int ShownItem() const;
    // The key of the selected item, "<carID><kind>ID".
    std::string SelectedKey() const;
    std::string OwnedKey(int item) const;
    virtual const char* KindName() const = 0;
    virtual std::vector<Ref<GameObject>>& Items() = 0;
    const std::vector<Ref<GameObject>>& Items() const { return const_cast<BodyKitPart*>(this)->Items(); }

    void Start() override;
    template <class T>
    static void ReflectCommon(TypeBuilder<T>& t) {
        t.Field("vehicleView", &BodyKitPart::vehicleView).Field("carID", &BodyKitPart::carID);
    }

protected:
    int startItem_ = 0;  // what Start showed
};

}  // namespace ew
