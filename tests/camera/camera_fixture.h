#pragma once
// A driving-camera rig and a stand-in vehicle in a fresh world with input.
#include <gtest/gtest.h>

#include "camera/camera_controller.h"
#include "camera/register_camera.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "support/test_world.h"

namespace ew {
class Camera;
}

namespace ew::test {

// Kept apart from the fixture so test files that see the physics headers need not see the
// renderer's (the two declare different Bounds).
Camera* AddLens(GameObject* go, float fieldOfView = 60, float nearPlane = 0.3f);

// The orbit view turns about a point this far above the vehicle's origin (about the bus's
// waist). Written out here, not taken from the code, so a moved pivot shows up in the tests.
constexpr float kOrbitPivotHeight = 1.5f;

// Counts how often its object is shown and hidden (mirrors, HUD groups).
class Visibility : public Behaviour {
public:
    int shown = 0, hidden = 0;
    void OnEnable() override { ++shown; }
    void OnDisable() override { ++hidden; }
};

class CameraTest : public TestWorld {
public:
    void SetUp() override {
        RegisterCameraTypes();
        InputSystem::Install(*world);
    }

    // The rig "MainCamera" with its lens on a child, as the game scene has it. The controller
    // goes on last, so it finds the lens when it becomes active.
    CameraController* MakeRig(bool withLens = true, GameObject* player = nullptr) {
        GameObject* rig = Make("MainCamera");
        if (withLens) AddLens(Make("Lens", rig));
        rig->SetActive(false);
        auto* c = rig->AddComponent<CameraController>();
        if (player) c->player = player->transform();
        rig->SetActive(true);
        return c;
    }
    GameObject* MakePlayer(const Vector3& at = {0, 0, 0}, float yaw = 0) {
        GameObject* p = Make("Bus");
        p->SetTag("Player");
        p->transform()->SetPositionAndRotation(at, Quat::Euler(0, yaw, 0));
        return p;
    }
    // Shown/hidden counter on a fresh object, which starts hidden or shown as asked.
    Visibility* Watched(std::string_view name, bool active, GameObject* parent = nullptr) {
        GameObject* g = Make(name, parent);
        auto* v = g->AddComponent<Visibility>();
        g->SetActive(active);
        v->shown = v->hidden = 0;
        return v;
    }
    // One frame with a key held down in it, released in the next.
    void Tap(std::string_view key) {
        Input::PressKey(key);
        Frame();
        Input::ReleaseKey(key);
        Frame();
    }
    static float Yaw(const Transform* t) { return t->EulerAngles().y; }
    static float Pitch(const Transform* t) {
        float x = t->EulerAngles().x;
        return x > 180 ? x - 360 : x;
    }
};

}  // namespace ew::test
