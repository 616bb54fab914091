#pragma once
// A world with the UI and input systems, a 1920x1080 screen and helpers to build elements.
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui.h"
#include "platform/ui/ui_system.h"
#include "support/test_world.h"

namespace ew::test {

class UiFixture : public TestWorld {
public:
    UiFixture() {
        RegisterUiTypes();
        Screen::width = 1920;
        Screen::height = 1080;
    }
    ~UiFixture() override {
        Screen::width = 1280;
        Screen::height = 720;
    }
    UiSystem& ui = UiSystem::Install(*world);

    Canvas* MakeCanvas(std::string_view name = "Canvas", int sortingOrder = 0) {
        GameObject* g = Make(name);
        g->AddComponent<RectTransform>();
        Canvas* c = g->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }
    // An element anchored at one point (or stretched when the anchors differ).
    template <class T = RectTransform>
    T* MakeElement(std::string_view name, Component* parent, Vector2 pos, Vector2 size,
                   Vector2 anchorMin = {0, 0}, Vector2 anchorMax = {0, 0}, Vector2 pivot = {0, 0}) {
        GameObject* g = new GameObject(name);
        g->transform()->SetParent(parent->transform(), false);
        auto* rt = g->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        if constexpr (std::is_same_v<T, RectTransform>)
            return rt;
        else
            return g->AddComponent<T>();
    }
    // A tap: down this frame, up the next.
    void Tap(Vector2 p, int finger = 0) {
        Input::TouchDown(finger, p);
        Frame();
        Input::TouchUp(finger, p);
        Frame();
    }
};

}  // namespace ew::test
