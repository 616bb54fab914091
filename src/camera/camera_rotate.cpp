/*
 * Spreads a look to the side over several frames with coroutines, one small turn per frame. The
 * press handlers start a fixed turn, and the release handlers start one with the opposite sign
 * that can end early.
 */
#include "camera/camera_rotate.h"

#include "platform/core/transform.h"

namespace ew {

Coroutine CameraRotate::Turn(float step) {
    for (int i = 0; i < kSteps; ++i) {
        transform()->Rotate(Vector3(0, step, 0), Space::Self);
        co_await NextFrame{};
    }
}

// Tests the yaw before each step, so a camera already facing ahead does not move. A left look of
// -50 degrees reads as 310, and ten steps of +5 bring it round to straight ahead.
Coroutine CameraRotate::Return(float step) {
    for (int i = 0; i < kSteps; ++i) {
        // Local yaw as 0 .. 360; its whole part 0 means straight ahead again.
        if (static_cast<int>(transform()->LocalEulerAngles().y) == 0) co_return;
        transform()->Rotate(Vector3(0, step, 0), Space::Self);
        co_await NextFrame{};
    }
}

void CameraRotate::KeKanan() {
    StartCoroutine(Turn(kStep));
}
void CameraRotate::NoKanan() {
    StartCoroutine(Return(-kStep));
}
void CameraRotate::KeKiri() {
    StartCoroutine(Turn(-kStep));
}
void CameraRotate::NoKiri() {
    StartCoroutine(Return(kStep));
}

void CameraRotate::Reflect(TypeBuilder<CameraRotate>& t) {
    t.Method("KeKanan", &CameraRotate::KeKanan)
        .Method("NoKanan", &CameraRotate::NoKanan)
        .Method("KeKiri", &CameraRotate::KeKiri)
        .Method("NoKiri", &CameraRotate::NoKiri);
}

}  // namespace ew
