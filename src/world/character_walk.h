#pragma once
// A pedestrian on a path: walks while its path follower moves and stands ("idle1") while it
// waits. Told to Sit (by a waypoint), it stays in "sit" until its animation has come back to
// "idle1", whatever the follower does meanwhile.
#include "platform/core/reflect.h"
#include "world/path_walker.h"

namespace ew {

class AudioClip;
class AudioSource;

class CharacterWalk : public PathWalker {
public:
    Ref<AudioClip> sound;
    Ref<AudioSource> source;
    bool inSpecialAction = false;

    void Start() override;
    void Update() override;
    void Sit();
    void PlaySound();

    static void Reflect(TypeBuilder<CharacterWalk>& t);
};

}  // namespace ew
