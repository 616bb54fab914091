#pragma once
// The front bumpers of a vehicle template; shows the stored selection when the vehicle starts
// (see BodyKitPart). Item k is the model's "FrontBumperk".
#include "vehicle/body_kit_part.h"

namespace ew {

class T_FrontBumper : public BodyKitPart {
public:
    std::vector<Ref<GameObject>> FrontBumpers;

    void SetFrontBumper(int id, bool state) { SetItem(id, state); }
    const char* KindName() const override { return "FrontBumper"; }
    std::vector<Ref<GameObject>>& Items() override { return FrontBumpers; }
    static void Reflect(TypeBuilder<T_FrontBumper>& t) {
        ReflectCommon(t);
        t.Field("FrontBumpers", &T_FrontBumper::FrontBumpers);
    }
};

}  // namespace ew
