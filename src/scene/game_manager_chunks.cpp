// Chunk change: the sensor's fade and continue panel, loading the next chunk, the entry point.
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/render_world.h"
#include "platform/ui/image.h"
#include "scene/game_manager.h"
#include "vehicle/game_input.h"

namespace ew {

Coroutine GameManager::LoadNewMap() {
    StartCoroutine(ScreenFadeIn(0.5f));
    co_await WaitForSeconds{1.0f};
    if (PanelLoadingMap) PanelLoadingMap->SetActive(true);
}

void GameManager::TombolNextMap() {
    StartCoroutine(LoadSceneSpawn(currentScene, nextScene, sensorID));
    if (PanelLoadingMap) PanelLoadingMap->SetActive(false);
}

Coroutine GameManager::LoadSceneSpawn(std::string current, std::string next, int sensor) {
    if (CanvasLoading) CanvasLoading->SetActive(true);
    // The chunk wakes and makes its GL data under the opaque panel: the scene behind it is not drawn.
    if (RenderWorld* r = RenderWorld::Current()) r->SetOpaqueOverlay(CanvasLoading);
    ShowInterstitialIfLoaded();
    async = SceneManager::LoadSceneAsync(next, LoadSceneMode::Additive);
    while (async && !async->isDone) {
        if (loadingBar) loadingBar->fillAmount = async->progress;
        co_await NextFrame{};
    }
    // A chunk that failed to load leaves the player in the chunk they are in.
    bool arrived = TakeChunkData(next + " Data");
    if (arrived) {
        if (cameraControl) TypeRegistry::Call(cameraControl, "CameraFollow");
        MoveToEntryPoint(sensor);
        SceneManager::UnloadSceneAsync(current);
    }
    RequestInterstitial();
    if (loadingBar) loadingBar->fillAmount = 0;
    if (CanvasLoading) CanvasLoading->SetActive(false);
    StartCoroutine(ScreenFadeOut(0.5f));
    GameInput::ZeroAll();
}

void GameManager::MoveToEntryPoint(int sensor) {
    // sensorID → entry point and z offset for traffic keeping right / left.
    struct Entry {
        Transform* point;
        float zRight, zLeft;
    };
    Entry e{nullptr, 0, 0};
    switch (sensor) {
        case 1:
            e = {Teleport2, +2, -2};
            break;
        case 2:
            e = {Teleport1, -3, +3};
            break;
        case 3:
            e = {Teleport4, +3, -3};
            break;
        case 4:
            e = {Teleport3, -3, +3};
            break;
        default:
            return;
    }
    if (!e.point || !player) return;
    Vector3 p = e.point->Position();
    p.z += lajurTraffic == LajurTraffic::LajurKanan ? e.zRight : e.zLeft;
    // Moving the transform teleports the body; its velocity is kept.
    player->transform()->SetPositionAndRotation(p, e.point->Rotation());
}

Coroutine GameManager::ScreenFadeIn(float speed) {
    if (!screenFade) co_return;
    Color c = screenFade->color;
    float alpha = 0;  // each fade keeps its own alpha; an overlapping fade does not stop it
    c.a = alpha;
    screenFade->color = c;
    while (alpha < 1) {
        alpha += Time::deltaTime * speed;
        c.a = alpha;
        if (screenFade) screenFade->color = c;
        co_await NextFrame{};
    }
}

Coroutine GameManager::ScreenFadeOut(float speed) {
    if (!screenFade) co_return;
    Color c = screenFade->color;
    float alpha = 1;
    c.a = alpha;
    screenFade->color = c;
    while (alpha > 0) {
        alpha -= Time::deltaTime * speed;
        c.a = alpha;
        if (screenFade) screenFade->color = c;
        co_await NextFrame{};
    }
}

void GameManager::KembaliKemenu() {
    ShowInterstitialIfLoaded();
    StartCoroutine(KeSceneAwal());
}

void GameManager::TombolHome() {
    KembaliKemenu();
}

Coroutine GameManager::KeSceneAwal() {
    StartCoroutine(ScreenFadeIn(1.0f));
    co_await WaitForSeconds{1.0f};
    SceneManager::LoadScene("Menu");
}

}  // namespace ew
