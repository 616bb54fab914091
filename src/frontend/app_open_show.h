#pragma once
// The launch splash: a full-screen picture that stays 5 seconds, then asks for the app-open
// advertisement (shown only if it loaded by then) and fades away. It survives scene changes
// and comes once per launch: a second copy (the menu loaded again) removes itself.
//
// Scene wiring: on the splash canvas's root, `SplashScreen` the full-screen image.
#include "platform/core/component.h"
#include "platform/core/coroutine.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace ew {

class Image;

class AppOpenShow : public Behaviour {
public:
    static constexpr float kShowAfter = 5.0f;  // s of game time before the advertisement

    bool firstOpen = true;
    Ref<Image> SplashScreen;
    static inline Ref<GameObject> instance;

    void Awake() override;
    void Start() override;
    Coroutine ScreenFadeOut(float speed);

    static void Reflect(TypeBuilder<AppOpenShow>& t);
};

}  // namespace ew
