#include "platform/ui/screen_cover.h"

#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/render/texture2d.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace ew {

bool ScreenCover::Hides(const Graphic* g) {
    const auto* image = dynamic_cast<const Image*>(g);
    if (!image || !image->isActiveAndEnabled() || image->sprite.get()) return false;
    if (image->type == Image::Type::Filled && image->fillAmount < 1) return false;
    RectTransform* rt = image->rectTransform();
    if (!rt) return false;
    // The UI draws an element only under a chain of laid-out elements up to an enabled root canvas,
    // with the groups' opacity multiplied down it (a group that ignores its parents stops the chain).
    float alpha = 1;
    bool groupsDone = false;
    const Canvas* root = nullptr;
    for (Transform* t = image->transform(); t; t = t->Parent()) {
        auto* e = t->gameObject()->GetComponent<RectTransform>();
        if (!e) return false;
        if (CanvasGroup* group = e->group_; group && group->isActiveAndEnabled() && !groupsDone) {
            alpha *= group->alpha;
            groupsDone = group->ignoreParentGroups;
        }
        if (e->canvas_) root = e->canvas_;
    }
    if (!root || !root->isActiveAndEnabled() || !root->isRootCanvas()) return false;
    if (image->DrawColor(alpha).a < 1.0f) return false;
    const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    for (Vector2 corner : {Vector2(0, 0), Vector2(w, 0), Vector2(0, h), Vector2(w, h)})
        if (!rt->ContainsScreenPoint(corner)) return false;
    return true;
}

}  // namespace ew
