#pragma once
// Canvas: a screen-space UI root. Its size follows the screen, scaled from a reference
// resolution (1920x1080) by matching width or height or a blend of the two; canvases draw in
// ascending sortingOrder, and the highest gets pointers first.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ew {

template <class T>
class TypeBuilder;
class RectTransform;

class Canvas : public Behaviour {
public:
    int sortingOrder = 0;
    bool scaleWithScreenSize = true;  // false: one canvas unit per pixel
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;  // 0 width, 1 height, between blends (in log space)

    // Scale from canvas units to pixels for a screen of w x h.
    float ScaleFactorFor(int w, int h) const;
    float scaleFactor() const { return scaleFactor_; }
    bool isRootCanvas() const;
    // Sizes the root to the screen (the UI system calls it before laying out the children).
    void FitToScreen(int w, int h);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(TypeBuilder<Canvas>& t);

    uint64_t order_ = 0;  // enable order, to keep equal sortingOrders stable

private:
    float scaleFactor_ = 1;
};

// The canvas of the old name; kept as a separate component for scene data that splits them.
class CanvasScaler : public Behaviour {
public:
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;
    void OnEnable() override;
    void Update() override;
    static void Reflect(TypeBuilder<CanvasScaler>& t);
};

}  // namespace ew
