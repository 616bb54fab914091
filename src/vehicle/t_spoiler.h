#pragma once
// The roof spoilers of a vehicle template; shows the stored selection when the vehicle starts
// (see BodyKitPart). Item k is the model's "Spoilerk".
#include "vehicle/body_kit_part.h"

namespace ew {

class T_Spoiler : public BodyKitPart {
public:
    int SpoilerID = 0;  // the item shown when the vehicle started
    std::vector<Ref<GameObject>> Spoilers;

    void SetSpoiler(int id, bool state) { SetItem(id, state); }
    const char* KindName() const override { return "Spoiler"; }
    std::vector<Ref<GameObject>>& Items() override { return Spoilers; }
    void Start() override {
        BodyKitPart::Start();
        SpoilerID = startItem_;
    }
    static void Reflect(TypeBuilder<T_Spoiler>& t) {
        ReflectCommon(t);
        t.Field("SpoilerID", &T_Spoiler::SpoilerID).Field("Spoilers", &T_Spoiler::Spoilers);
    }
};

}  // namespace ew
