#pragma once
// Flashes a HUD label: shown and hidden in turn every `waktu` seconds while active. Timed with
// an Invoke rather than a coroutine, so it keeps going when the Blinker sits on the very label
// it hides.
//
// Scene wiring: `flashing_Label`, the object to flash (the fuel read-out uses it).
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace ew {

class Blinker : public Behaviour {
public:
    Ref<GameObject> flashing_Label;
    float waktu = 0.5f;  // s between toggles

    // Toggles the label at once, then every `waktu` seconds; a second call restarts the rhythm.
    void activeBlinker();
    // Stops the toggling and leaves the label shown.
    void disableBlinker();
    bool isBlinking() const { return IsInvoking("FlashLabel"); }
    void FlashLabel();

    static void Reflect(TypeBuilder<Blinker>& t);
};

}  // namespace ew
