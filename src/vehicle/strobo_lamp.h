#pragma once
// The strobe light bar: plays sprite-sheet animations through the emission texture of the bar's
// own material instance, one animation after another, tinting each pass a different colour.
// ControlStrobo enables it exactly while the strobe material is on the bar; disabling it ends
// the cycle.
//
// Scene wiring: beside the bar's MeshRenderer; `Animations` lists the sheets (the strobe
// material's shader must draw "_EmissionMap" x "_EmissionColor" with "_EmissionMapScaleOffset").
#include <random>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace ew {

enum class TOrder { Order = 0, PingPong = 1, Random = 2 };

struct TAnimation {
    Ref<Texture> AnimTexture;  // XTiles x YTiles frames
    TOrder FramesOrder = TOrder::Order;
    int PlayCount = 10;  // passes over the sheet
    int XTiles = 1, YTiles = 1;
    float FPS = 10;  // frames per second
    static void Reflect(TypeBuilder<TAnimation>& t);
};

class StroboLamp : public Behaviour {
public:
    std::vector<TAnimation> Animations;

    // The tint of pass i (green, red, blue, yellow, cyan, magenta; later passes keep magenta).
    static Color PassColor(int pass);
    // The sheet offset of frame (x, y) in pass `pass` for the ordered and ping-pong walks.
    static Vector2 FrameOffset(TOrder order, int pass, int x, int y, int xTiles, int yTiles);

    Material* animatedMaterial() const { return mat_.get(); }
    int currentAnimation() const { return index_; }

    void OnEnable() override;
    // Ends the cycle and puts the emission back as the material had it, so a bar switched off
    // shows its plain material even if the animation began on it.
    void OnDisable() override;

    static void Reflect(TypeBuilder<StroboLamp>& t);

private:
    Coroutine Cycle();
    bool PickNext(TAnimation& out);
    Ref<Material> mat_;
    Ref<Texture> originalEmission_;
    Color originalEmissionColor_;
    Vector4 originalScaleOffset_;
    int index_ = -1;
    CoroutineId routine_;
    std::minstd_rand rng_{20240601u};
};

}  // namespace ew
