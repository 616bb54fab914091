#pragma once
// The read-outs inside the two dials: in the tachometer a framed gear indicator under the
// pivot and the engine speed low in the dial's opening, clear of its numbers; in the
// speedometer the speed in digits under its unit.
#include "platform/ui/rect_transform.h"
#include "vehicle/speedo_meter.h"

namespace ew::content {

class SceneKit;

// `tacho` and `speed` are the dial objects (pivot at their bottom centre), sized `tachoSize`
// and `speedSize` on the reference canvas. Sets the gauges' GearText and RPMText.
void BuildGaugeReadouts(SceneKit& k, SpeedoMeter& speedo, RectTransform* tacho, float tachoSize,
                        RectTransform* speed, float speedSize);

}  // namespace ew::content
