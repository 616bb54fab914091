#pragma once
// The per-world UI: lays out every root canvas, turns touches (and the mouse as touch 0) into
// pointer events for the controls, answers "is this pointer over the UI", and builds the draw
// list that the renderer submits after the 3-D pass.
//
// Made on first use by a Canvas or EventSystem, or explicitly with UiSystem::Install(world).
// Systems: Stage::Input order 0 (layout, then pointers; after input sampling) and Stage::Render
// order 100 (layout, draw list, and GL drawing when a context exists).
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw_list.h"

namespace ew {

class Canvas;
class EventSystem;
class Graphic;
class Transform;
class World;
class UiRenderer;

inline constexpr int kUiEventsOrder = 0;
inline constexpr int kUiRenderOrder = 100;

class UiSystem {
public:
    explicit UiSystem(World& world);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem& Install(World& world);
    static UiSystem* Current() { return current_; }

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);

    // Lays out every root canvas for a screen of Screen::width x Screen::height.
    void Layout();
    // Layout, then one frame of pointer handling (the Input stage calls it).
    void ProcessPointers();
    // Layout and the draw list of everything visible, in draw order.
    const UiDrawList& BuildDrawList();
    const UiDrawList& drawList() const { return list_; }
    // Render stage: BuildDrawList, then GL submission when a context exists.
    void Render();

    // The topmost element under a screen point that catches pointers, or null.
    GameObject* Raycast(Vector2 screen) const;
    bool IsPointerOverGameObject(int pointerId) const;
    // The state of a held pointer (null when that pointer is not down).
    const PointerEventData* Pointer(int pointerId) const;
    int elementCount() const { return elementCount_; }

    Ref<EventSystem> eventSystem;
    int dragThreshold = 10;

private:
    struct Hit {
        RectTransform* rt;
    };
    struct PointerState {
        PointerEventData data;
        bool pressOnUi = false;
        bool released = false;  // lifted this frame; forgotten next frame
        bool seen = false;
    };

    void Walk(Transform* t, const Rect& parentRect, float alpha, bool interactable, bool blocks,
              bool populate);
    void LayoutAll(bool populate);
    void Press(PointerState& p);
    void Drag(PointerState& p);
    void Release(PointerState& p, bool canceled);
    PointerState* FindPointer(int id);

    static inline UiSystem* current_ = nullptr;
    World* world_;
    int inputId_ = 0, renderId_ = 0;
    std::vector<Canvas*> canvases_;
    std::vector<Hit> hits_;
    std::vector<PointerState> pointers_;
    Ref<GameObject> mouseHover_;
    bool mouseSeen_ = false;
    UiDrawList list_;
    int elementCount_ = 0;
    uint64_t nextCanvasOrder_ = 0;
    std::unique_ptr<UiRenderer> renderer_;
};

// Delivers a pointer event to the nearest object from `go` upward whose enabled components
// handle it; returns that object (null when none does).
GameObject* ExecutePointerEvent(GameObject* go, PointerEventMask kind, PointerEventData& e);
// The nearest object from `go` upward with a handler for `kind`.
GameObject* FindPointerHandler(GameObject* go, PointerEventMask kind);

}  // namespace ew
