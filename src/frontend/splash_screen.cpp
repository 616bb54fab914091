/*
 * Moves the object's scale toward its target every frame, scaling the step by frame time: speed 1
 * and a 0.02 s frame give 0.02.
 */
#include "frontend/splash_screen.h"

#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace ew {

void SplashScreen::Update() {
    Transform* t = transform();
    t->SetLocalScale(Vec3::MoveTowards(t->LocalScale(), targetScale, transitionSpeed * Time::deltaTime));
}

void SplashScreen::Reflect(TypeBuilder<SplashScreen>& t) {
    t.Field("targetScale", &SplashScreen::targetScale)
        .Field("transitionSpeed", &SplashScreen::transitionSpeed);
}

}  // namespace ew
