#pragma once
// CanvasGroup: a common opacity (multiplied down the hierarchy), and switches for whether the
// controls below react (interactable) and whether they catch pointers at all (blocksRaycasts).
// An invisible group still catches pointers unless blocksRaycasts is off.
#include "platform/core/component.h"

namespace ew {

template <class T>
class TypeBuilder;

class CanvasGroup : public Behaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<CanvasGroup>& t);
};

}  // namespace ew
