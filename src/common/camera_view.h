#pragma once
// What the driving camera tells those that must not depend on the camera folder (the engine
// sound, telemetry): which of its views runs. The numbers are the camera controller's modes.
namespace ew {

class CameraViewSource {
public:
    enum View { Driver = 0, Follow = 1, Orbit = 2, Cinematic = 3 };
    virtual ~CameraViewSource() = default;
    virtual int CurrentView() const = 0;
};

}  // namespace ew
