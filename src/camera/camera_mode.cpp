/*
 * Stores the vehicle's mirror set for a view; `view` must not be null.
 */
#include "camera/camera_mode.h"

#include "vehicle/vehicle_view.h"

namespace ew {

void CameraMode::TakeSpion(const VehicleView* view) {
    Spion = view->Spion;
}

}  // namespace ew
