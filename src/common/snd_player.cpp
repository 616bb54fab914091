/*
 * Plays interface sounds through the player that was enabled last. The static calls take both clip
 * and source from `current`, the instance calls bring their own clip, and both end in
 * PlayThroughCurrent, which warns once if there is no source. Enabling a player arms that warning
 * again.
 */
#include "common/snd_player.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace ew {

namespace {
// A request with no live player is a scene set-up fault: say so once, not at every click.
bool g_reportedMissing = false;
}  // namespace

void SndPlayer::OnEnable() {
    current = this;
    g_reportedMissing = false;
    // Replaces a source wired in the scene with the one on this same object.
    audioSource = GetComponent<AudioSource>();
    if (audioSource && engineStartClip) audioSource->PlayOneShot(engineStartClip);
}

void SndPlayer::PlayThroughCurrent(AudioClip* clip) {
    SndPlayer* p = current.get();
    if (!p || !p->audioSource) {
        if (!g_reportedMissing) {
            Debug::LogWarning("SndPlayer: no active sound player in this scene; interface sound skipped");
            g_reportedMissing = true;
        }
        return;
    }
    // An unset clip is silently skipped; only a missing player or source is reported.
    if (clip) p->audioSource->PlayOneShot(clip);
}

void SndPlayer::playClick() {
    SndPlayer* p = current.get();
    // With no player the null clip is still passed on, so that the warning is given in one place.
    PlayThroughCurrent(p ? p->clickClip.get() : nullptr);
}
void SndPlayer::playBeep() {
    SndPlayer* p = current.get();
    PlayThroughCurrent(p ? p->beepClip.get() : nullptr);
}
void SndPlayer::clickSound() {
    PlayThroughCurrent(clickClip);
}
void SndPlayer::beepSound() {
    PlayThroughCurrent(beepClip);
}

void SndPlayer::Reflect(TypeBuilder<SndPlayer>& t) {
    t.Field("audioSource", &SndPlayer::audioSource)
        .Field("engineStartClip", &SndPlayer::engineStartClip)
        .Field("clickClip", &SndPlayer::clickClip)
        .Field("beepClip", &SndPlayer::beepClip)
        .Method("clickSound", &SndPlayer::clickSound)
        .Method("beepSound", &SndPlayer::beepSound);
}

}  // namespace ew
