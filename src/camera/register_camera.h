#pragma once

namespace ew {

// Registers the driving camera and its views; safe to call more than once.
void RegisterCameraTypes();

}  // namespace ew
