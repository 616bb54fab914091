#pragma once
// A 1.2 t car laid out like the traffic templates (front wheels at positive local z) with the
// traffic motor and its wheel set, for tests and benchmarks that need cars without the content.
#include <string_view>

#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "traffic/car_controller.h"
#include "traffic/wheel_set.h"

namespace ew::test {

inline CarController* AddTestCar(const Vector3& at, std::string_view name = "Car1") {
    auto* car = new GameObject(name);
    car->SetTag("Car");
    car->transform()->SetPosition(at);
    auto* rb = car->AddComponent<Rigidbody>();
    rb->mass = 1200;
    auto* box = car->AddComponent<BoxCollider>();
    box->size = {1.8f, 1.2f, 4.2f};
    box->center = {0, 1.0f, 0};
    rb->SetCenterOfMass({0, 0.5f, 0});
    for (int i = 0; i < 4; ++i) {
        auto* wo = new GameObject("Wheel");
        wo->transform()->SetParent(car->transform(), false);
        wo->transform()->SetLocalPosition({i % 2 ? 0.8f : -0.8f, 0.55f, i < 2 ? 1.3f : -1.3f});
        auto* w = wo->AddComponent<WheelCollider>();
        w->radius = 0.33f;
        w->suspensionDistance = 0.2f;
    }
    car->AddComponent<WheelSet>();
    return car->AddComponent<CarController>();
}

}  // namespace ew::test
