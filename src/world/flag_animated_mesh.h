#pragma once
// A flip-book of meshes (a waving flag): every frame the mesh shown by this object's MeshFilter
// is swapped for the next frame's, taken from the children of a container object in child
// order. Frames advance only while a camera sees the renderer; many flip-books starting in the
// same frame are staggered by 0.0005 s each.
// Scene wiring: a MeshFilter + MeshRenderer on this object; `meshContainerFBX` points at an
// object whose children carry one MeshFilter each (they may be inactive: only the mesh is read).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace ew {

class MeshFilter;
class Renderer;
class Transform;

class FlagAnimatedMesh : public Behaviour {
public:
    std::vector<Ref<MeshFilter>> meshCache;
    Ref<GameObject> meshCached;
    Ref<GameObject> meshContainerFBX;
    float playSpeed = 1;        // frames per second
    float playSpeedRandom = 0;  // +- frames per second
    bool randomSpeedLoop = false;
    float currentSpeed = 0;
    float currentFrame = 0;  // position in frames
    int meshCacheCount = 0;
    Ref<MeshFilter> meshFilter;
    Ref<Renderer> rendererComponent;
    float updateInterval = 0.05f;  // s
    bool randomRotateX = false, randomRotateY = false, randomRotateZ = false;
    bool randomStartFrame = true;
    bool randomRotateLoop = false;
    bool loop = true;
    bool pingPong = false;
    bool playOnAwake = true;
    Vector2 randomStartDelay{0, 0};  // s (min, max)
    float startDelay = 0;
    float startDelayCounter = 0;
    bool pingPongToggle = false;
    Ref<Transform> transformCache;
    float delta = 0;

    static inline float updateSeed = 0;  // stagger added to each instance's first play

    void Start() override;
    void Update() override;

    void Play();
    void RandomizePlaySpeed();
    void RandomRotate();
    void FillCacheArray();
    void CheckIfMeshHasChanged();
    void GetRequiredComponents();
    void Animate();
    bool NextFrame();
    bool PingPongFrame();
    void RandomizePropertiesAfterLoop();
    // The frame index a position shows: its whole part, every value below 1 showing frame 0.
    static int FrameIndex(float position, int count);

    static void Reflect(TypeBuilder<FlagAnimatedMesh>& t);

private:
    void ShowFrame();
};

}  // namespace ew
