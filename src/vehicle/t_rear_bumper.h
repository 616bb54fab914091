#pragma once
// The rear bumpers of a vehicle template; shows the stored selection when the vehicle starts
// (see BodyKitPart). Item k is the model's "RearBumperk".
#include "vehicle/body_kit_part.h"

namespace ew {

class T_RearBumper : public BodyKitPart {
public:
    std::vector<Ref<GameObject>> RearBumpers;

    void SetRearBumper(int id, bool state) { SetItem(id, state); }
    const char* KindName() const override { return "RearBumper"; }
    std::vector<Ref<GameObject>>& Items() override { return RearBumpers; }
    static void Reflect(TypeBuilder<T_RearBumper>& t) {
        ReflectCommon(t);
        t.Field("RearBumpers", &T_RearBumper::RearBumpers);
    }
};

}  // namespace ew
