/*
 * Ties a drawable element to the RectTransform on its object, which holds a single graphic:
 * enabling claims that place and disabling gives it up. The draw colour is combined on request
 * from the base colour, the tint and the fades.
 */
#include "platform/ui/graphic.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/ui/rect_transform.h"

namespace ew {

RectTransform* Graphic::rectTransform() const {
    return rt_.get();
}

void Graphic::Awake() {
    rt_ = GetComponent<RectTransform>();
    if (!rt_) {
        // Every UI element needs its rectangle; give it a default one rather than vanish.
        Debug::LogWarning("UI: '{}' has a {} but no RectTransform; one was added", Name(), TypeName());
        rt_ = gameObject()->AddComponent<RectTransform>();
    }
}

void Graphic::OnEnable() {
    // Finds or adds the rectangle if there is none yet, since the lines below dereference it.
    if (!rt_) Awake();
    if (rt_->graphic_ && rt_->graphic_ != this)
        Debug::LogWarning("UI: '{}' has more than one graphic; only the last enabled one draws", Name());
    rt_->graphic_ = this;
}

void Graphic::OnDisable() {
    // The rectangle may already be gone, or may belong to a graphic enabled later, whose link must
    // stay.
    if (RectTransform* rt = rt_.get(); rt && rt->graphic_ == this) rt->graphic_ = nullptr;
}

void Graphic::OnDestroy() {
    OnDisable();
}

Color Graphic::DrawColor(float groupAlpha) const {
    Color c = color * tint_;
    // The opacities multiply: 0.8 after tinting, with a fade of 0.5 and a group at 0.5, gives 0.2.
    c.a *= fadeAlpha_ * groupAlpha;
    return c;
}

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace ew
