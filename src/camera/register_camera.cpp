/*
 * Enters the camera types in the type registry under the names used to look them up. Core types go
 * first, then the mode enum and the view records, then the controller that holds them, and last
 * the separate camera components.
 */
#include "camera/register_camera.h"

#include "camera/cam_invert.h"
#include "camera/camera_controller.h"
#include "camera/camera_minimap.h"
#include "camera/camera_rotate.h"
#include "camera/camera_texture.h"
#include "platform/core/reflect.h"

namespace ew {

void RegisterCameraTypes() {
    RegisterCoreTypes();
    // These numbers match CameraViewSource::View (Follow is 1 in both), so a change to one must be
    // made in the other.
    TypeRegistry::RegisterEnum<CameraController::Mode>(
        "Mode", {{"Driver", 0}, {"Follow", 1}, {"Orbit", 2}, {"Cinematic", 3}});
    // The views are records inside the controller; they go in before it so its fields name them.
    TypeRegistry::Register<CameraAttachTo>("CameraAttachTo");
    TypeRegistry::Register<CameraSmoothFollow>("CameraSmoothFollow");
    TypeRegistry::Register<CameraMouseOrbit>("CameraMouseOrbit");
    TypeRegistry::Register<CameraCinematic>("CameraCinematic");
    TypeRegistry::Register<CameraController>("CameraController");
    TypeRegistry::Register<CameraRotate>("CameraRotate");
    TypeRegistry::Register<CameraMinimap>("CameraMinimap");
    TypeRegistry::Register<CamInvert>("CamInvert");
    TypeRegistry::Register<CameraTexture>("CameraTexture");
}

}  // namespace ew
