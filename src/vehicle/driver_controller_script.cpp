/*
 * Feeds the horizontal input axis to an animator each frame. Start finds the animator when none is
 * set; without one, Update does nothing.
 */
#include "vehicle/driver_controller_script.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

namespace ew {

void DriverControllerScript::Start() {
    if (!anim) anim = GetComponent<Animator>();
    if (!anim)
        Debug::LogWarning("DriverControllerScript on \"" + std::string(gameObject()->Name()) +
                          "\": no Animator; the driver figure stays still");
}

void DriverControllerScript::Update() {
    // Maps -1 … 1 onto 0 … 1: an axis of 0.5 gives 0.75.
    if (Animator* a = anim.get()) a->SetFloat("Steer", (Input::GetAxis("Horizontal") + 1) / 2);
}

void DriverControllerScript::Reflect(TypeBuilder<DriverControllerScript>& t) {
    t.Field("anim", &DriverControllerScript::anim);
}

}  // namespace ew
