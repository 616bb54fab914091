#pragma once
// The window's SDL events turned into input events: keys, mouse, fingers, pads and the
// accelerometer. The only part of input that knows SDL (its own library, eightway_input_sdl).
// The window owns one from Open to Close, so the pads and the sensor it opened are closed
// before SDL's device systems stop. Events go to the current InputSystem (dropped when there is
// none); a new InputSystem is told about the pads and the sensor that are already open.
#include <array>
#include <cstdint>

#include "platform/input/key_code.h"

union SDL_Event;

namespace ew {

class InputSystem;

class SdlInput {
public:
    SdlInput();  // opens the pads SDL already knows of
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Opens the device's accelerometer once SDL's sensor system runs (the window starts it).
    void OpenSensors();
    void Process(const SDL_Event& e);

    // SDL's key code as ours; None for keys the game does not know.
    static KeyCode KeyFromSdl(int32_t sdlKey);

private:
    InputSystem* Target();
    int PadSlot(int32_t instanceId) const;
    void OpenPad(int deviceIndex);
    void ClosePad(int32_t instanceId);

    struct Pad {
        int32_t instanceId = -1;
        void* handle = nullptr;  // SDL_Joystick*
    };
    std::array<Pad, kMaxJoysticks> pads_{};
    void* sensor_ = nullptr;  // SDL_Sensor*
    uint64_t told_ = 0;       // serial of the InputSystem that knows of the devices
};

}  // namespace ew
