#pragma once
// The speed in whole km/h as digits, where a driver glances for it; the needle beside it stays
// for the sweep. Reads the gauges' own speed so both show the same vehicle.
//
// Scene wiring (on a HUD object): `speedo` the SpeedoMeter, `text` the label.
#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/ui/text.h"
#include "vehicle/speedo_meter.h"

namespace ew {

class DigitalSpeed : public Behaviour {
public:
    Ref<SpeedoMeter> speedo;
    Ref<Text> text;

    void Update() override;
    static void Reflect(TypeBuilder<DigitalSpeed>& t);

private:
    int shown_ = -1;
};

}  // namespace ew
