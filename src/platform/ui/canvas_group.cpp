/*
 * While enabled, a group is linked to the RectTransform on its object; its settings are only
 * stored here.
 */
#include "platform/ui/canvas_group.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/ui/rect_transform.h"

namespace ew {

void CanvasGroup::OnEnable() {
    if (auto* rt = GetComponent<RectTransform>()) rt->group_ = this;
}

void CanvasGroup::OnDisable() {
    // Clears the link only if it still names this group, since another one on the object may have
    // replaced it.
    if (auto* rt = GetComponent<RectTransform>(); rt && rt->group_ == this) rt->group_ = nullptr;
}

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace ew
