/*
 * Lays out the canvases, draws them and turns touches into pointer events. Each frame has two
 * passes over the same tree: ProcessPointers, in the input stage, lays out without drawing so that
 * hits are tested against current rectangles, and Render lays out again while filling the draw
 * list. LayoutAll starts at each root canvas and Walk goes down from there, adding hit targets to
 * hits_ in draw order. A touch keeps a PointerState from Press through Drag to Release, and its
 * entry is removed at the next frame's processing.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/render/graphics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_renderer.h"

namespace ew {
namespace {

// Gives the component as a handler only if it is a live, enabled Behaviour whose mask includes
// `kind`. The second cast goes sideways from Component to the handler interface and yields null if
// the object does not implement it.
IPointerHandler* HandlerOf(Component* c, unsigned kind) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b || b->IsDestroyed() || !b->isActiveAndEnabled()) return nullptr;
    auto* h = dynamic_cast<IPointerHandler*>(c);
    return h && (h->HandledPointerEvents() & kind) ? h : nullptr;
}

void Call(IPointerHandler* h, PointerEventMask kind, PointerEventData& e) {
    switch (kind) {
        case kPointerDown:
            h->OnPointerDown(e);
            break;
        case kPointerUp:
            h->OnPointerUp(e);
            break;
        case kPointerClick:
            h->OnPointerClick(e);
            break;
        case kInitializePotentialDrag:
            h->OnInitializePotentialDrag(e);
            break;
        case kBeginDrag:
            h->OnBeginDrag(e);
            break;
        case kDrag:
            h->OnDrag(e);
            break;
        case kEndDrag:
            h->OnEndDrag(e);
            break;
        default:
            break;
    }
}

}  // namespace

// Climbs from `go` to the nearest object with a handler for `kind`, so a hit on a slider's handle
// finds the Slider above it. Inactive objects are passed over, and a null `go` gives null.
GameObject* FindPointerHandler(GameObject* go, PointerEventMask kind) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->Parent()) {
        GameObject* g = t->gameObject();
        if (!g->activeInHierarchy()) continue;
        for (auto& c : g->Components())
            if (HandlerOf(c.get(), kind)) return g;
    }
    return nullptr;
}

// Finds the nearest object that handles `kind` and calls every matching component on it, not just
// the first. Returns that object, or null if none was found or it went away during the calls.
GameObject* ExecutePointerEvent(GameObject* go, PointerEventMask kind, PointerEventData& e) {
    GameObject* target = FindPointerHandler(go, kind);
    if (!target) return nullptr;
    // A handler may destroy its own object; the Ref is tested before each step and stops the loop
    // in that case.
    Ref<GameObject> keep(target);
    // By index: a handler may add components; each call is guarded like any game callback.
    for (size_t i = 0; keep && i < target->Components().size(); ++i) {
        Component* c = target->Components()[i].get();
        // Asked afresh for each component, so one that an earlier handler has disabled is left
        // out.
        if (IPointerHandler* h = HandlerOf(c, kind)) {
            try {
                Call(h, kind, e);
            } catch (const std::exception& ex) {
                Debug::LogError("UI: {} on '{}' threw: {}", c->TypeName(), target->Name(), ex.what());
            }
        }
    }
    return keep.get();
}

UiSystem::UiSystem(World& world) : world_(&world) {
    current_ = this;
    InputSystem::Install(world);
    // Both callbacks capture `this`, so they have to be removed before the object goes.
    inputId_ = world.AddSystem(
        Stage::Input, [this] { ProcessPointers(); }, kUiEventsOrder);
    renderId_ = world.AddSystem(
        Stage::Render, [this] { Render(); }, kUiRenderOrder);
    hits_.reserve(256);
    pointers_.reserve(8);
}

UiSystem::~UiSystem() {
    if (current_ == this) current_ = nullptr;
    // world_ is touched only while it is still the current world.
    if (World::Current() == world_) {
        world_->RemoveSystem(inputId_);
        world_->RemoveSystem(renderId_);
    }
}

// Keeps one UiSystem per world: a repeated call returns the existing one and makes it current.
UiSystem& UiSystem::Install(World& world) {
    if (UiSystem* s = world.GetService<UiSystem>()) {
        current_ = s;
        return *s;
    }
    return world.AddService<UiSystem>(world);
}

void UiSystem::AddCanvas(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) != canvases_.end()) return;
    // Numbers go up with each registration, so among canvases of equal sortingOrder the one added
    // last is drawn on top. A canvas removed and added again gets a new number.
    c->order_ = ++nextCanvasOrder_;
    canvases_.push_back(c);
}

void UiSystem::RemoveCanvas(Canvas* c) {
    std::erase(canvases_, c);
}

// Goes depth first and handles an element before its children, so children are drawn over it and
// are hit before it. Alpha and the two flags are passed by value, so a group affects its own
// subtree and not its siblings.
void UiSystem::Walk(Transform* t, const Rect& parentRect, float alpha, bool interactable, bool blocks,
                    bool populate) {
    for (Transform* child : t->Children()) {
        GameObject* go = child->gameObject();
        // Its own flag is enough, because the walk never goes below an inactive object.
        if (!go->activeSelf()) continue;
        auto* rt = go->GetComponent<RectTransform>();
        if (!rt) continue;  // not a UI element: nothing below it is laid out either
        ++elementCount_;
        // Must come before the recursion, which passes this element's rect to the children as
        // their parent.
        rt->LayoutIn(parentRect);
        float a = alpha;
        bool inter = interactable, bl = blocks;
        if (CanvasGroup* g = rt->group_; g && g->isActiveAndEnabled()) {
            // Such a group starts afresh with its own values; otherwise alphas multiply, so 0.5
            // inside 0.5 gives 0.25, and one refusing group is enough to turn a flag off.
            if (g->ignoreParentGroups) {
                a = g->alpha;
                inter = g->interactable;
                bl = g->blocksRaycasts;
            } else {
                a *= g->alpha;
                inter = inter && g->interactable;
                bl = bl && g->blocksRaycasts;
            }
        }
        // Updated before the graphic is populated, so a change made to the graphic here is in the
        // same frame's draw list.
        if (Selectable* s = rt->selectable_) {
            s->groupsAllow_ = inter;
            s->UpdateVisuals();
        }
        if (Graphic* gr = rt->graphic_) {
            // Alpha 0 skips only the drawing; the element below is still added as a hit target.
            if (populate && a > 0) gr->Populate(list_, a);
            if (bl && gr->raycastTarget) hits_.push_back({rt});
        }
        Walk(child, rt->rect(), a, inter, bl, populate);
    }
}

// Rebuilds the hit list each time, but clears and refills the draw list only if `populate` is set;
// a layout for input leaves the last drawn list as it was.
void UiSystem::LayoutAll(bool populate) {
    hits_.clear();
    elementCount_ = 0;
    if (populate) list_.Clear();
    // The registration number settles ties because std::sort does not keep equal elements in
    // order.
    std::sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->order_ < b->order_;
    });
    const int w = Screen::width, h = Screen::height;
    for (Canvas* c : canvases_) {
        // Canvases that are not roots get no pass of their own here.
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        c->FitToScreen(w, h);
        auto* rt = c->GetComponent<RectTransform>();
        if (!rt) continue;
        float a = 1;
        bool inter = true, bl = true;
        // Nothing lies above a root to combine with, so its group's values are taken as they are.
        if (CanvasGroup* g = rt->group_; g && g->isActiveAndEnabled()) {
            a = g->alpha;
            inter = g->interactable;
            bl = g->blocksRaycasts;
        }
        if (Graphic* gr = rt->graphic_) {
            if (populate && a > 0) gr->Populate(list_, a);
            if (bl && gr->raycastTarget) hits_.push_back({rt});
        }
        Walk(c->transform(), rt->rect(), a, inter, bl, populate);
    }
}

void UiSystem::Layout() {
    LayoutAll(false);
}

const UiDrawList& UiSystem::BuildDrawList() {
    LayoutAll(true);
    return list_;
}

// The list is built even when headless, so layout and draw data exist without a GL context; the
// renderer is first made when there is something to draw to.
void UiSystem::Render() {
    BuildDrawList();
    if (Graphics::IsHeadless()) return;
    if (!renderer_) renderer_ = std::make_unique<UiRenderer>();
    renderer_->Draw(list_, Graphics::Width(), Graphics::Height());
}

// Searches backwards, so the element drawn last wins. The rectangles are those of the latest
// layout pass.
GameObject* UiSystem::Raycast(Vector2 screen) const {
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
        if (it->rt->ContainsScreenPoint(screen)) return it->rt->gameObject();
    return nullptr;
}

// Also finds released entries, which the public Pointer leaves out.
UiSystem::PointerState* UiSystem::FindPointer(int id) {
    for (PointerState& p : pointers_)
        if (p.data.pointerId == id) return &p;
    return nullptr;
}

const PointerEventData* UiSystem::Pointer(int id) const {
    for (const PointerState& p : pointers_)
        if (p.data.pointerId == id && !p.released) return &p.data;
    return nullptr;
}

// Negative ids ask about the mouse. A finger counts if it is over the UI now or was pressed there,
// so one that slides off a control is still the UI's. Released entries still answer until the next
// ProcessPointers.
bool UiSystem::IsPointerOverGameObject(int id) const {
    if (id < 0) return mouseSeen_ && mouseHover_;
    for (const PointerState& p : pointers_)
        if (p.data.pointerId == id) return p.data.pointerEnter || p.pressOnUi;
    return false;
}

// Expects position and pointerEnter to be set already. The press belongs to whoever handles the
// down event or, failing that, to the nearest click handler, so a component that handles only
// clicks still gets them.
void UiSystem::Press(PointerState& p) {
    PointerEventData& e = p.data;
    e.used = false;
    e.eligibleForClick = true;
    e.dragging = false;
    // Set before any handler runs, so a handler can clear it and let the drag begin at the first
    // movement.
    e.useDragThreshold = true;
    e.pressPosition = e.position;
    GameObject* hit = e.pointerEnter.get();
    p.pressOnUi = hit != nullptr;
    GameObject* target = ExecutePointerEvent(hit, kPointerDown, e);
    if (!target) target = FindPointerHandler(hit, kPointerClick);
    e.pointerPress = target;
    e.clickCount = 1;
    // Looked up apart from the press target, so a button can take the press while something above
    // it takes the drag.
    GameObject* drag = FindPointerHandler(hit, kDrag);
    e.pointerDrag = drag;
    if (drag) ExecutePointerEvent(drag, kInitializePotentialDrag, e);
}

void UiSystem::Drag(PointerState& p) {
    PointerEventData& e = p.data;
    if (!e.pointerDrag || e.delta == Vector2(0, 0)) return;
    if (!e.dragging) {
        float th = static_cast<float>(dragThreshold);
        Vector2 moved = e.position - e.pressPosition;
        // Compares squares and so needs no root: with a threshold of 10, a move of (6, 7) gives 85
        // and waits, while (8, 6) gives 100 and starts the drag.
        if (e.useDragThreshold && glm::dot(moved, moved) < th * th) return;
        ExecutePointerEvent(e.pointerDrag.get(), kBeginDrag, e);
        e.dragging = true;
    }
    // Dragging something other than what took the press cancels the press.
    if (e.pointerPress && e.pointerPress != e.pointerDrag) {
        // The up event goes out while pointerPress is still set; clearing it afterwards keeps
        // Release from sending a second one.
        ExecutePointerEvent(e.pointerPress.get(), kPointerUp, e);
        e.eligibleForClick = false;
        e.pointerPress = nullptr;
    }
    ExecutePointerEvent(e.pointerDrag.get(), kDrag, e);
}

// Sends up, then click, then end of drag. A canceled touch still gets the first and last, so a
// control can let go, but no click.
void UiSystem::Release(PointerState& p, bool canceled) {
    PointerEventData& e = p.data;
    GameObject* press = e.pointerPress.get();
    if (press) ExecutePointerEvent(press, kPointerUp, e);
    // A click needs the handler now under the finger to be the one that was pressed, so sliding
    // off before lifting gives none.
    GameObject* clickHandler = FindPointerHandler(e.pointerEnter.get(), kPointerClick);
    if (!canceled && press && e.eligibleForClick && press == clickHandler)
        ExecutePointerEvent(press, kPointerClick, e);
    if (e.pointerDrag && e.dragging) ExecutePointerEvent(e.pointerDrag.get(), kEndDrag, e);
    e.pointerPress = nullptr;
    e.pointerDrag = nullptr;
    e.dragging = false;
    // Only marked here, since the caller may be looping over pointers_; ProcessPointers removes it
    // next time.
    p.released = true;
}

void UiSystem::ProcessPointers() {
    if (EventSystem* es = eventSystem.get()) dragThreshold = es->pixelDragThreshold;
    // Raycast reads hits_, so the layout has to come before any touch is handled.
    Layout();
    InputSystem* input = InputSystem::Current();
    std::erase_if(pointers_, [](const PointerState& p) { return p.released; });
    if (!input) return;
    // Marks left unset after the loop over the touches show which pointers have lost their touch.
    for (PointerState& p : pointers_) p.seen = false;
    for (const InputSystem::TouchRecord& tr : input->Touches()) {
        if (tr.source == InputSystem::TouchSource::Pinch) continue;
        const Touch& t = tr.touch;
        // Points into pointers_, so nothing may be added to that vector while this touch is being
        // handled, handlers included.
        PointerState* p = FindPointer(t.fingerId);
        if (t.phase == TouchPhase::Began) {
            if (!p) {
                pointers_.push_back({});
                p = &pointers_.back();
            }
            *p = PointerState{};
            p->data.pointerId = t.fingerId;
            p->data.position = t.position;
            p->data.pointerEnter = Raycast(t.position);
            p->seen = true;
            Press(*p);
            continue;
        }
        if (!p) continue;  // a touch that began before the UI existed
        p->seen = true;
        // Taken before the position is overwritten: from (100, 50) to (104, 50) gives (4, 0).
        p->data.delta = t.position - p->data.position;
        p->data.position = t.position;
        p->data.pointerEnter = Raycast(t.position);
        // Runs for the final phase too, so the last movement reaches the drag handler before the
        // release.
        Drag(*p);
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            Release(*p, t.phase == TouchPhase::Canceled);
    }
    // A pointer whose touch vanished without an end is released, never left holding a control.
    for (PointerState& p : pointers_)
        if (!p.seen && !p.released) Release(p, true);
    mouseSeen_ = input->MouseSeen();
    // Uses the hits of this frame's layout; IsPointerOverGameObject answers from it for negative
    // ids.
    mouseHover_ = mouseSeen_ ? Raycast(input->MousePosition()) : nullptr;
}

}  // namespace ew
