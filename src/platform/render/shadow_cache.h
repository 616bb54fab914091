#pragma once
// ShadowCache: when the sun's shadow map has to be drawn again. Casters that have kept still
// for kSettleFrames frames go into a cached map, drawn again only when the light's box or the
// set of still casters changes (one added, removed, moved or drawn with another mesh); the
// others (vehicles, people) are drawn every frame over a copy of it. The sun's direction for
// the map is held until the sun has turned by kSunStep radians, so a slow day cycle redraws it
// now and then instead of every frame.
#include <cstdint>
#include <unordered_map>

#include "platform/core/math.h"

namespace ew {

class ShadowCache {
public:
    static constexpr int kSettleFrames = 30;
    static constexpr float kSunStep = 0.0015f;  // about 0.09 degrees

    // The direction to draw the map with: the last one held until `toSun` (a unit vector) has
    // turned further than kSunStep from it.
    Vector3 HeldSun(const Vector3& toSun);

    // One frame of the shadow pass: begin with the light's matrix, sort every caster, then ask
    // whether the cached map must be drawn again.
    void BeginFrame(const Matrix4x4& lightViewProjection);
    // True when the caster goes into the cached map. `id` tells casters apart; the pose and the
    // mesh are what its shadow depends on.
    bool Settled(int id, const Matrix4x4& world, const void* mesh);
    bool EndFrame();

    // Forget the cached map (it was lost or never drawn): the next frame draws it.
    void Invalidate() { valid_ = false; }

private:
    struct Track {
        uint64_t pose = 0;  // hash of the world matrix and the mesh
        int stillSince = 0;
        int lastSeen = 0;
    };
    std::unordered_map<int, Track> tracks_;
    Matrix4x4 light_{0};
    Vector3 sun_{0, 0, 0};
    bool haveSun_ = false;
    bool valid_ = false;
    bool lightChanged_ = true;
    uint64_t signature_ = 0, frameSignature_ = 0;
    int count_ = 0, frameCount_ = 0;
    int frame_ = 0;
};

}  // namespace ew
