#pragma once
// Building blocks the service views (ad overlay, file browser) share beside the UI toolkit's
// element builders: rounded panels and round buttons. The rounded shapes are pictures made in
// code at the element's own aspect, so their corners stay round when the canvas scales.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/text.h"

namespace ew {

class Button;
class Component;
class Image;
class RectTransform;
class Scene;
class Texture2D;

class ViewKit {
public:
    ViewKit();
    ~ViewKit();
    ViewKit(const ViewKit&) = delete;
    ViewKit& operator=(const ViewKit&) = delete;

    // Rounded-rectangle picture for an element of `size` canvas units with corner `radius`;
    // cached per shape and owned by this kit.
    Texture2D* RoundedRect(Vector2 size, float radius);
    Texture2D* Disc() { return RoundedRect({128, 128}, 64); }

    // An Image in a rounded shape.
    Image* Panel(std::string_view name, Component* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                 float radius, Color color);
    Image* Panel(std::string_view name, Component* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                 Vector2 pivot, float radius, Color color);
    // A rounded button with a centred caption; `onClick` runs on every click.
    Button* PillButton(std::string_view name, Component* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                       std::string caption, int fontSize, Color fill, Color textColor,
                       std::function<void()> onClick);
    // Two crossed bars: a close mark.
    static void CloseMark(Component* parent, float size, float thickness, Color color);

private:
    struct Shape {
        int w, h, r;
        std::unique_ptr<Texture2D> tex;
    };
    std::vector<Shape> shapes_;
};

}  // namespace ew
