#include "frontend/app_open_show.h"

#include "frontend/app_open_ad_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"

namespace ew {

void AppOpenShow::Awake() {
    if (firstOpen) AppOpenAdManager::Instance().LoadAd();
    World::Get().DontDestroyOnLoad(gameObject());
    if (!instance)
        instance = gameObject();
    else if (instance.get() != gameObject()) {
        gameObject()->SetActive(false);  // not even one frame of a second splash
        Object::Destroy(gameObject());
    }
}

void AppOpenShow::Start() {
    StartCoroutine(ScreenFadeOut(1.5f));
}

Coroutine AppOpenShow::ScreenFadeOut(float speed) {
    if (!firstOpen) co_return;
    co_await WaitForSeconds{kShowAfter};
    AppOpenAdManager::Instance().ShowAdIfAvailable();
    if (SplashScreen) {
        Color c = SplashScreen->color;
        while (c.a > 0) {
            c.a -= speed * Time::deltaTime;
            if (SplashScreen) SplashScreen->color = c;
            co_await NextFrame{};
        }
        // Faded out: the picture no longer takes the taps meant for the menu under it.
        if (SplashScreen) SplashScreen->gameObject()->SetActive(false);
    }
    firstOpen = false;
}

void AppOpenShow::Reflect(TypeBuilder<AppOpenShow>& t) {
    t.Field("firstOpen", &AppOpenShow::firstOpen).Field("SplashScreen", &AppOpenShow::SplashScreen);
}

}  // namespace ew
