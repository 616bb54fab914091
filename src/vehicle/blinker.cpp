/*
 * Toggles a label's active state on a repeating Invoke until stopped.
 */
#include "vehicle/blinker.h"

#include "platform/core/log.h"

namespace ew {

namespace {
constexpr float kDefaultPeriod = 0.5f;  // s
}

void Blinker::FlashLabel() {
    if (GameObject* label = flashing_Label.get()) label->SetActive(!label->activeSelf());
}

void Blinker::activeBlinker() {
    // Written as a negation so that NaN is caught too; `waktu <= 0` would let it through.
    if (!(waktu > 0)) {
        Debug::LogWarning("Blinker on \"{}\": period {} s is not positive; using {} s", gameObject()->Name(),
                          waktu, kDefaultPeriod);
        waktu = kDefaultPeriod;
    }
    // Dropping the old timer first keeps a single one running. At 0.5 s the label toggles at 0,
    // 0.5 and 1 s.
    CancelInvoke("FlashLabel");
    FlashLabel();
    InvokeRepeating("FlashLabel", waktu, waktu);
}

void Blinker::disableBlinker() {
    CancelInvoke("FlashLabel");
    // Toggling may have stopped on a hidden phase, so the label is shown explicitly.
    if (flashing_Label) flashing_Label->SetActive(true);
}

void Blinker::Reflect(TypeBuilder<Blinker>& t) {
    t.Field("flashing_Label", &Blinker::flashing_Label)
        .Field("waktu", &Blinker::waktu)
        .Method("activeBlinker", &Blinker::activeBlinker)
        .Method("disableBlinker", &Blinker::disableBlinker)
        .Method("FlashLabel", &Blinker::FlashLabel);
}

}  // namespace ew
