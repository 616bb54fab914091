#include "platform/render/shadow_cache.h"

#include <cstring>

namespace ew {

namespace {
uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}
uint64_t PoseHash(const Matrix4x4& m, const void* mesh) {
    uint32_t bits[16];
    std::memcpy(bits, &m[0][0], sizeof bits);
    uint64_t h = Mix(reinterpret_cast<uintptr_t>(mesh));
    for (uint32_t b : bits) h = Mix(h ^ b);
    return h;
}
constexpr int kForgetFrames = 600;  // a caster unseen this long is dropped from the tracks
}  // namespace

Vector3 ShadowCache::HeldSun(const Vector3& toSun) {
    if (!haveSun_ || Vec3::SqrMagnitude(toSun - sun_) > kSunStep * kSunStep) {
        sun_ = toSun;
        haveSun_ = true;
    }
    return sun_;
}

void ShadowCache::BeginFrame(const Matrix4x4& lightViewProjection) {
    ++frame_;
    lightChanged_ = lightViewProjection != light_;
    light_ = lightViewProjection;
    frameSignature_ = 0;
    frameCount_ = 0;
    if (frame_ % kForgetFrames == 0)
        for (auto it = tracks_.begin(); it != tracks_.end();)
            it = frame_ - it->second.lastSeen > kForgetFrames ? tracks_.erase(it) : std::next(it);
}

bool ShadowCache::Settled(int id, const Matrix4x4& world, const void* mesh) {
    const uint64_t pose = PoseHash(world, mesh);
    auto [it, added] = tracks_.try_emplace(id, Track{pose, frame_, frame_});
    Track& t = it->second;
    // A caster back in the box after a while counts as still when its pose is what it was.
    if (!added && t.pose != pose) {
        t.pose = pose;
        t.stillSince = frame_;
    }
    t.lastSeen = frame_;
    if (frame_ - t.stillSince < kSettleFrames) return false;
    // Order-free: the casters come in whatever order the cull grid gives.
    frameSignature_ += Mix(pose ^ (static_cast<uint64_t>(static_cast<uint32_t>(id)) << 20));
    ++frameCount_;
    return true;
}

bool ShadowCache::EndFrame() {
    const bool redraw = !valid_ || lightChanged_ || frameSignature_ != signature_ || frameCount_ != count_;
    signature_ = frameSignature_;
    count_ = frameCount_;
    valid_ = true;
    return redraw;
}

}  // namespace ew
