#pragma once
// The side skirts (one object holding both sides) of a vehicle template; shows the stored selection when the
// vehicle starts (see BodyKitPart). Item k is the model's "SideSkirtk".
#include "vehicle/body_kit_part.h"

namespace ew {

class T_SideSkirt : public BodyKitPart {
public:
    std::vector<Ref<GameObject>> SideSkirts;

    void SetSideSkirt(int id, bool state) { SetItem(id, state); }
    const char* KindName() const override { return "SideSkirt"; }
    std::vector<Ref<GameObject>>& Items() override { return SideSkirts; }
    static void Reflect(TypeBuilder<T_SideSkirt>& t) {
        ReflectCommon(t);
        t.Field("SideSkirts", &T_SideSkirt::SideSkirts);
    }
};

}  // namespace ew
