#pragma once
// Image: a picture (or plain colour) in its rectangle, optionally filled part-way — horizontally,
// vertically or radially — and optionally keeping the picture's aspect.
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace ew {

class Texture2D;

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right,
    // 2 top, 3 left.
    Ref<Texture2D> sprite;  // null: plain colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;

    void Populate(UiDrawList& out, float alpha) override;
    static void Reflect(TypeBuilder<Image>& t);

    // The drawn rectangle in local units (after preserveAspect).
    Rect DrawRect() const;
};

// RawImage: a texture as it is, with a uv window — the map camera's render texture.
class Texture;
class RawImage : public Graphic {
public:
    Ref<Texture> texture;
    Vector4 uvRect{0, 0, 1, 1};  // x, y, width, height
    void Populate(UiDrawList& out, float alpha) override;
    static void Reflect(TypeBuilder<RawImage>& t);
};

}  // namespace ew
