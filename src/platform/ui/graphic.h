#pragma once
// Graphic: the base of everything the UI draws (Image, RawImage, Text, ColorPicker). Its colour
// is the one the game sets; buttons add a tint and toggles a fade on top without touching it.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace ew {

template <class T>
class TypeBuilder;
class RectTransform;
class UiDrawList;

class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // Adds this element's triangles, in screen pixels, with `alpha` from the groups above.
    virtual void Populate(UiDrawList& out, float alpha) = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(TypeBuilder<Graphic>& t);

    // Colour actually drawn: color x tint x fade, alpha also x the groups' alpha.
    Color DrawColor(float groupAlpha) const;
    Color tint_ = Color::white();
    float fadeAlpha_ = 1;

protected:
    Ref<RectTransform> rt_;
};

}  // namespace ew
