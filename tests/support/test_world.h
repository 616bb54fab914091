#pragma once
// A fresh world per test that steps frames and fixed steps headless.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace ew::test {

class TestWorld : public ::testing::Test {
public:
    std::unique_ptr<World> world = std::make_unique<World>();
    LogCapture log{std::getenv("EW_TEST_LOG") == nullptr};

    void Frame(double dt = 1.0 / 60.0) { world->Step(dt); }
    void Frames(int n, double dt = 1.0 / 60.0) { world->RunFrames(n, dt); }
    void Seconds(double s, double dt = 1.0 / 60.0) { world->RunSeconds(s, dt); }
    // Advances exactly one fixed step (and one frame).
    void FixedStep() { world->Step(Time::fixedDeltaTime); }
    GameObject* Make(std::string_view name = "Object", GameObject* parent = nullptr) {
        auto* g = new GameObject(name);
        if (parent) g->transform()->SetParent(parent->transform(), false);
        return g;
    }
};

}  // namespace ew::test
