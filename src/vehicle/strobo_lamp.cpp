/*
 * Animates a material's emission by stepping its scale and offset across the tiles of a sheet.
 * OnEnable saves the emission settings and starts the Cycle coroutine, which takes entries from
 * PickNext in a loop and writes one tile per wait. OnDisable stops the coroutine and then restores
 * what was saved. mat_, index_ and routine_ are shared between these steps, so saving must come
 * before Cycle's first write, and stopping before the restore.
 */
#include "vehicle/strobo_lamp.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"

namespace ew {

Color StroboLamp::PassColor(int pass) {
    static constexpr Color kColors[] = {Color::green(),  Color::red(),      Color::blue(),
                                        Color::yellow(), Color(0, 1, 1, 1), Color(1, 0, 1, 1)};
    return kColors[std::clamp(pass, 0, 5)];
}

Vector2 StroboLamp::FrameOffset(TOrder order, int pass, int x, int y, int xTiles, int yTiles) {
    const float sx = 1.0f / static_cast<float>(xTiles), sy = 1.0f / static_cast<float>(yTiles);
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // An odd pass starts on the tile where the even pass ended. On a 4 x 2 sheet, frame (0, 0) of
    // pass 1 gives (0.75, 0), the same offset as frame (3, 1) of pass 0.
    if (order == TOrder::PingPong && pass % 2 == 1) return {1 - sx - sx * fx, sy * fy};  // walked backwards
    return {sx * fx, 1 - sy - sy * fy};  // rows from the top of the sheet
}

void StroboLamp::OnEnable() {
    if (Animations.empty()) return;
    auto* rend = GetComponent<Renderer>();
    if (!rend) {
        Debug::LogWarning("StroboLamp on \"{}\": no renderer on the object; nothing to animate",
                          gameObject()->Name());
        return;
    }
    mat_ = rend->material();
    originalEmission_ = mat_->GetTexture("_EmissionMap");
    // What the renderer draws when the material does not set them.
    originalEmissionColor_ =
        mat_->HasProperty("_EmissionColor") ? mat_->GetColor("_EmissionColor") : Color::black();
    // Holds the scale in x and y and the offset in z and w; the fallback draws the whole texture
    // once.
    originalScaleOffset_ = mat_->HasProperty("_EmissionMapScaleOffset")
                               ? mat_->GetVector("_EmissionMapScaleOffset")
                               : Vector4(1, 1, 0, 0);
    // Two cycles running at once would both write to the same material and advance index_.
    if (routine_) StopCoroutine(routine_);
    // PickNext increments before reading, so -1 makes the first entry come first.
    index_ = -1;
    routine_ = StartCoroutine(Cycle());
}

void StroboLamp::OnDisable() {
    // Must precede the restore, or the cycle could write another frame over the restored values.
    if (routine_) StopCoroutine(routine_);
    routine_ = {};
    if (Material* m = mat_.get()) {
        m->SetTexture("_EmissionMap", originalEmission_);
        m->SetColor("_EmissionColor", originalEmissionColor_);
        m->SetVector("_EmissionMapScaleOffset", originalScaleOffset_);
    }
}

// Advances with wrap-around and copies the entry, so edits to the list take effect at the next
// pick. A false result ends the whole cycle; the bad entry is not skipped.
bool StroboLamp::PickNext(TAnimation& out) {
    if (Animations.empty()) return false;
    index_ = (index_ + 1) % static_cast<int>(Animations.size());
    out = Animations[static_cast<size_t>(index_)];
    // Written as a negated comparison so that a NaN rate is refused too; Cycle divides by FPS.
    if (!out.AnimTexture || !(out.FPS > 0)) return false;
    if (out.XTiles < 1 || out.YTiles < 1) {
        Debug::LogWarning("StroboLamp on \"{}\": animation {} has {} x {} tiles; the strobe stops there",
                          gameObject()->Name(), index_, out.XTiles, out.YTiles);
        return false;
    }
    return true;
}

Coroutine StroboLamp::Cycle() {
    TAnimation a;
    while (PickNext(a)) {
        Material* m = mat_.get();
        if (!m) co_return;
        const float sx = 1.0f / static_cast<float>(a.XTiles), sy = 1.0f / static_cast<float>(a.YTiles);
        const float wait = 1.0f / a.FPS;
        if (m->GetTexture("_EmissionMap") != a.AnimTexture.get())
            m->SetTexture("_EmissionMap", a.AnimTexture);
        Vector2 offset{0, 1 - sy};
        // The distribution needs an upper bound no lower than 0, and a sheet one tile wide would
        // give -1.
        std::uniform_int_distribution<int> pickX(0, std::max(0, a.XTiles - 2)),
            pickY(0, std::max(0, a.YTiles - 2));
        bool shown = false;
        for (int pass = 0; pass < a.PlayCount; ++pass) {
            if (!(m = mat_.get())) co_return;
            m->SetColor("_EmissionColor", PassColor(pass));
            for (int y = 0; y < a.YTiles; ++y) {
                for (int x = 0; x < a.XTiles; ++x) {
                    // Random mode adds a step of 0 to XTiles - 2 tiles (likewise in y) to the
                    // previous offset, so a frame can repeat, and x and y merely count frames.
                    if (a.FramesOrder == TOrder::Random) {
                        offset.x += sx * static_cast<float>(pickX(rng_));
                        offset.y += sy * static_cast<float>(pickY(rng_));
                    } else {
                        offset = FrameOffset(a.FramesOrder, pass, x, y, a.XTiles, a.YTiles);
                    }
                    // The material may be destroyed during a wait, so the handle is checked again
                    // before each write.
                    if (!(m = mat_.get())) co_return;
                    m->SetVector("_EmissionMapScaleOffset", {sx, sy, offset.x, offset.y});
                    shown = true;
                    co_await WaitForSeconds{wait};
                }
            }
        }
        // An animation with no passes shows nothing; wait a frame so a list of them cannot spin.
        if (!shown) co_await NextFrame{};
    }
    // Reached once PickNext refuses an entry; the last frame written stays on the material until
    // OnDisable restores it.
    routine_ = {};
}

void TAnimation::Reflect(TypeBuilder<TAnimation>& t) {
    t.Field("AnimTexture", &TAnimation::AnimTexture)
        .Field("FramesOrder", &TAnimation::FramesOrder)
        .Field("PlayCount", &TAnimation::PlayCount)
        .Field("XTiles", &TAnimation::XTiles)
        .Field("YTiles", &TAnimation::YTiles)
        .Field("FPS", &TAnimation::FPS);
}

void StroboLamp::Reflect(TypeBuilder<StroboLamp>& t) {
    t.Field("Animations", &StroboLamp::Animations);
}

}  // namespace ew
