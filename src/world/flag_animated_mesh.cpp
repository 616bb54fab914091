/*
 * Plays a sequence of child meshes by swapping the mesh on this object's filter. Start fills the
 * cache from the container and schedules Play after a short stagger; Play picks the start frame,
 * speed and rotation. Update then moves currentFrame through NextFrame or PingPongFrame, and
 * ShowFrame maps it to a cached mesh. Until Play sets currentSpeed the steps are zero long, so the
 * flip-book does not run.
 */
#include "world/flag_animated_mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/renderer.h"
#include "world/scenery_random.h"

namespace ew {

int FlagAnimatedMesh::FrameIndex(float position, int count) {
    // Covers an empty cache and negative positions. At the other end the last frame is the limit:
    // with 8 frames, both 7.9 and 8.0 give 7.
    if (count <= 0 || position < 1) return 0;
    return std::min(static_cast<int>(position), count - 1);
}

void FlagAnimatedMesh::Start() {
    transformCache = transform();
    CheckIfMeshHasChanged();
    startDelay = SceneryRandom::Range(randomStartDelay.x, randomStartDelay.y);
    // Shared by all instances: with the default interval of 0.05 s the first plays after 0.0505 s
    // and the second after 0.051 s. Once the stagger reaches the interval it starts again from 0.
    updateSeed += 0.0005f;
    if (playOnAwake) Invoke("Play", updateInterval + updateSeed);
    if (updateSeed >= updateInterval) updateSeed = 0;
    // Still needed when no container was set, as GetRequiredComponents has then not run.
    if (!rendererComponent) rendererComponent = gameObject()->GetComponent<Renderer>();
}

void FlagAnimatedMesh::CheckIfMeshHasChanged() {
    if (meshContainerFBX && meshContainerFBX.get() != meshCached.get()) FillCacheArray();
}

void FlagAnimatedMesh::GetRequiredComponents() {
    rendererComponent = gameObject()->GetComponent<Renderer>();
    meshFilter = gameObject()->GetComponent<MeshFilter>();
}

void FlagAnimatedMesh::FillCacheArray() {
    GetRequiredComponents();
    Transform* c = meshContainerFBX->transform();
    meshCacheCount = c->ChildCount();
    // Remembering the container lets CheckIfMeshHasChanged skip the refill until a different one
    // is set.
    meshCached = meshContainerFBX.get();
    meshCache.assign(static_cast<size_t>(meshCacheCount), Ref<MeshFilter>{});
    for (int i = 0; i < meshCacheCount; ++i)
        meshCache[static_cast<size_t>(i)] = c->GetChild(i)->gameObject()->GetComponent<MeshFilter>();
    // The cap keeps the position below the count even for a random value of 1: with 8 frames,
    // 0.9999 * 8 = 7.9992, which is frame 7.
    currentFrame = std::min(SceneryRandom::Value(), 0.9999f) * static_cast<float>(meshCacheCount);
    ShowFrame();
}

void FlagAnimatedMesh::ShowFrame() {
    if (!meshFilter || meshCacheCount <= 0) return;
    MeshFilter* frame = meshCache[static_cast<size_t>(FrameIndex(currentFrame, meshCacheCount))].get();
    if (frame) meshFilter->sharedMesh = frame->sharedMesh;
}

void FlagAnimatedMesh::Play() {
    // Drops the delayed Play that Start scheduled, so that a call made before it is not restarted
    // by it.
    CancelInvoke();
    currentFrame = randomStartFrame
                       ? std::min(SceneryRandom::Value(), 0.9999f) * static_cast<float>(meshCacheCount)
                       : 0.0f;
    ShowFrame();
    SetEnabled(true);
    RandomizePlaySpeed();
    RandomRotate();
}

void FlagAnimatedMesh::RandomizePlaySpeed() {
    // A playSpeed of 10 with a playSpeedRandom of 2 gives a speed between 8 and 12.
    currentSpeed = playSpeedRandom > 0
                       ? SceneryRandom::Range(playSpeed - playSpeedRandom, playSpeed + playSpeedRandom)
                       : playSpeed;
}

void FlagAnimatedMesh::RandomRotate() {
    const bool axes[] = {randomRotateX, randomRotateY, randomRotateZ};
    for (int a = 0; a < 3; ++a) {
        if (!axes[a]) continue;
        Vector3 e = transform()->LocalEulerAngles();
        e[a] = static_cast<float>(SceneryRandom::Range(0, 360));
        transform()->SetLocalEulerAngles(e);
    }
}

void FlagAnimatedMesh::Update() {
    delta = Time::deltaTime;
    startDelayCounter += delta;
    if (startDelayCounter > startDelay) {
        if (rendererComponent) rendererComponent->SetEnabled(true);
        Animate();
    }
    // NextFrame may just have disabled this component at the end of a run without loop. The
    // renderer is hidden in the same call, and a later Play lets Update show it again.
    if (!enabled() && rendererComponent) rendererComponent->SetEnabled(false);
}

void FlagAnimatedMesh::Animate() {
    if (!rendererComponent || !rendererComponent->isVisible()) return;
    const bool loopEnded = pingPong ? PingPongFrame() : NextFrame();
    if (loopEnded) RandomizePropertiesAfterLoop();
    ShowFrame();
}

bool FlagAnimatedMesh::NextFrame() {
    currentFrame += currentSpeed * delta;
    const float n = static_cast<float>(meshCacheCount);
    bool wrapped = false;
    if (currentFrame > n + 1) {
        currentFrame = 0;
        wrapped = true;
    } else if (currentFrame >= n) {
        currentFrame = n - currentFrame;
        wrapped = true;
    }
    if (!wrapped) return false;
    if (!loop) SetEnabled(false);
    return true;
}

bool FlagAnimatedMesh::PingPongFrame() {
    currentFrame += (pingPongToggle ? 1.0f : -1.0f) * currentSpeed * delta;
    // Both ends count as a loop end, so random speed and rotation can change twice per round trip.
    // From 0 with the toggle still false, the first step lands here and turns the direction
    // forward.
    if (currentFrame <= 0) {
        currentFrame = 0;
        pingPongToggle = true;
        return true;
    }
    if (currentFrame >= static_cast<float>(meshCacheCount)) {
        pingPongToggle = false;
        // With 4 frames, reaching 4 puts the position back to 3, the last frame, before it runs
        // backwards.
        currentFrame = static_cast<float>(meshCacheCount) - 1;
        return true;
    }
    return false;
}

void FlagAnimatedMesh::RandomizePropertiesAfterLoop() {
    if (randomSpeedLoop) RandomizePlaySpeed();
    if (randomRotateLoop) RandomRotate();
}

void FlagAnimatedMesh::Reflect(TypeBuilder<FlagAnimatedMesh>& t) {
    t.Field("meshContainerFBX", &FlagAnimatedMesh::meshContainerFBX)
        .Field("playSpeed", &FlagAnimatedMesh::playSpeed)
        .Field("playSpeedRandom", &FlagAnimatedMesh::playSpeedRandom)
        .Field("randomSpeedLoop", &FlagAnimatedMesh::randomSpeedLoop)
        .Field("meshFilter", &FlagAnimatedMesh::meshFilter)
        .Field("rendererComponent", &FlagAnimatedMesh::rendererComponent)
        .Field("updateInterval", &FlagAnimatedMesh::updateInterval)
        .Field("randomRotateX", &FlagAnimatedMesh::randomRotateX)
        .Field("randomRotateY", &FlagAnimatedMesh::randomRotateY)
        .Field("randomRotateZ", &FlagAnimatedMesh::randomRotateZ)
        .Field("randomStartFrame", &FlagAnimatedMesh::randomStartFrame)
        .Field("randomRotateLoop", &FlagAnimatedMesh::randomRotateLoop)
        .Field("loop", &FlagAnimatedMesh::loop)
        .Field("pingPong", &FlagAnimatedMesh::pingPong)
        .Field("playOnAwake", &FlagAnimatedMesh::playOnAwake)
        .Field("randomStartDelay", &FlagAnimatedMesh::randomStartDelay)
        .Method("Play", &FlagAnimatedMesh::Play);
}

}  // namespace ew
