#pragma once
// Building UI in code (demo canvases, service views, the desktop help, the content builder's
// HUD): an element anchored in its parent, one stretched over it, a label.
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/ui/text.h"

namespace ew {

class Component;
class RectTransform;

// A rectangle `size` at `pos` from `anchor`, turning about `pivot`; in the parent's scene.
RectTransform* UiElement(std::string_view name, Component* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                         Vector2 pivot);
// The same with the pivot at the anchor.
RectTransform* UiElement(std::string_view name, Component* parent, Vector2 anchor, Vector2 pos, Vector2 size);
// Covers the parent, `inset` in from each edge.
RectTransform* UiStretch(std::string_view name, Component* parent, float inset = 0);
// A label that lets touches through to what is under it.
Text* UiLabel(std::string_view name, Component* parent, Vector2 anchor, Vector2 pos, Vector2 size,
              std::string text, int fontSize, TextAnchor align = TextAnchor::MiddleCenter,
              Color color = Color::white(), bool bold = false);

}  // namespace ew
