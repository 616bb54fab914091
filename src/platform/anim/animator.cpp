/*
 * Plays controller states layer by layer and writes the blended pose to the transforms. Tick makes
 * sure the run state belongs to the assigned controller and binds curve paths to channels when
 * needed; then, for each layer, it advances time, samples the current and the incoming state, and
 * applies the result. The channels are accumulators shared by the layers, so Apply must empty them
 * before the next layer samples. State times are normalised: 1 is one full pass of the state's
 * blended length. Play, CrossFade and the parameter calls work before the first Tick because they
 * run EnsureController themselves.
 */
#include "platform/anim/animator.h"

#include <algorithm>

#include "platform/anim/animation_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace ew {
namespace {

constexpr float kMinLength = 1e-4f;  // s: a one-key pose clip finishes at once

// True only for negative infinity, the default time of Play and CrossFade; a finite negative time
// still counts as a real start time.
bool KeepTime(float t) {
    return std::isinf(t) && t < 0;
}

Vector4 ToVec4(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}

}  // namespace

// A registered animator has to leave the list here, or the system would tick a dead pointer.
Animator::~Animator() {
    if (system_) system_->Remove(this);
}

// With no current system nothing is registered, and the next enable tries again.
void Animator::OnEnable() {
    if (!system_)
        if (AnimationSystem* s = AnimationSystem::Current()) s->Add(this);
}

void Animator::OnDisable() {
    if (system_) system_->Remove(this);
}

// Compares the full text with what was logged before, so a problem met every frame is reported
// once per animator.
void Animator::WarnOnce(const std::string& message) {
    if (std::find(warned_.begin(), warned_.end(), message) != warned_.end()) return;
    warned_.push_back(message);
    Debug::LogWarning("{}", message);
}

// Compares the assigned controller with the one the runs were built for. On a change the runs
// start over, parameters return to the controller's defaults and binding is left to the next Tick.
// Returns false when there is no controller.
bool Animator::EnsureController() {
    const AnimatorController* c = controller.get();
    if (c == active_ && activeRef_.get() == c) return c != nullptr;
    active_ = c;
    activeRef_ = controller;
    bound_ = false;
    runs_.assign(c ? c->layers.size() : 0, LayerRun{});
    params_.clear();
    if (c) {
        // Same order as the controller's list, so ParameterIndex can index params_ directly.
        for (const auto& p : c->parameters) params_.push_back(p.second);
        for (size_t i = 0; i < runs_.size(); ++i)
            if (!c->layers[i].states.empty()) runs_[i].cur = c->layers[i].defaultIndex;
    }
    return c != nullptr;
}

// Resolves the curve paths once, so that sampling works with indices alone. Curves that drive the
// same property of the same transform share a channel, which is what lets clips blend: two clips
// rotating "Arm" both map to one channel.
void Animator::Bind() {
    bound_ = true;
    channels_.clear();
    clipChannels_.assign(active_->clips.size(), {});
    for (size_t ci = 0; ci < active_->clips.size(); ++ci) {
        const AnimationClip* clip = active_->clips[ci].get();
        if (!clip) continue;
        for (const AnimationCurve& curve : clip->curves) {
            Transform* t = curve.path.empty() ? transform() : transform()->Find(curve.path);
            if (!t) {
                WarnOnce(fmt::format("Animator on '{}': clip '{}' animates '{}', which is not below it",
                                     Name(), clip->Name().empty() ? clip->path : std::string(clip->Name()),
                                     curve.path));
                // The -1 keeps the map in step with the clip's curves; SampleClip skips such
                // entries.
                clipChannels_[ci].push_back(-1);
                continue;
            }
            int found = -1;
            for (size_t k = 0; k < channels_.size(); ++k)
                if (channels_[k].target.get() == t && channels_[k].property == curve.property)
                    found = static_cast<int>(k);
            if (found < 0) {
                channels_.push_back(Channel{t, curve.property});
                found = static_cast<int>(channels_.size()) - 1;
            }
            clipChannels_[ci].push_back(found);
        }
    }
}

// Looks in one layer, or from layer 0 upwards when `layer` is negative. `li` and `si` are written
// only on success, so callers must not read them after false.
bool Animator::FindState(std::string_view name, int layer, int& li, int& si, const char* what) {
    if (!EnsureController()) {
        WarnOnce(fmt::format("Animator on '{}': {}(\"{}\") with no controller", Name(), what, name));
        return false;
    }
    const int n = static_cast<int>(active_->layers.size());
    for (int l = layer < 0 ? 0 : layer; l < n && (layer < 0 || l == layer); ++l) {
        int s = active_->layers[static_cast<size_t>(l)].Find(name);
        if (s >= 0) {
            li = l, si = s;
            return true;
        }
    }
    WarnOnce(fmt::format("Animator on '{}': {}: state '{}' could not be found on layer {}", Name(), what,
                         name, layer));
    return false;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    int li, si;
    if (!FindState(state, layer, li, si, "Play")) return;
    LayerRun& r = runs_[static_cast<size_t>(li)];
    double t = normalizedTime;
    // Default time: a state playing without a fade is left alone, and one being faded into becomes
    // current at the time it has reached. Other cases start at 0.
    if (KeepTime(normalizedTime)) {
        if (r.next < 0 && r.cur == si) return;
        t = r.next == si ? r.nextT : 0.0;
    }
    r.cur = si;
    r.curT = t;
    r.next = -1;
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedTime) {
    int li, si;
    if (!FindState(state, layer, li, si, "CrossFade")) return;
    LayerRun& r = runs_[static_cast<size_t>(li)];
    const auto& states = active_->layers[static_cast<size_t>(li)].states;
    double t = normalizedTime;
    if (KeepTime(normalizedTime)) {
        // Lets a caller repeat the same CrossFade each frame without restarting the fade.
        if ((r.next < 0 && r.cur == si) || r.next == si) return;
        t = 0;
    }
    if (r.next >= 0) {  // interrupted: the side that dominates the pose becomes the source
        // A 0.5 s fade cut off at 0.3 s goes on from its target; cut off at 0.2 s, it goes on from
        // its source.
        if (r.fadeElapsed >= r.fadeDuration * 0.5) r.cur = r.next, r.curT = r.nextT;
        r.next = -1;
    }
    // Taken after the interruption step, since the length must be that of the new source. A
    // duration of 0.25 on a 2 s state fades for 0.5 s.
    double seconds = r.cur >= 0 ? normalizedDuration * StateLength(states[static_cast<size_t>(r.cur)]) : 0.0;
    // With nothing to fade from, or no time to fade in, this is an immediate switch as in Play.
    if (normalizedDuration <= 0 || r.cur < 0 || seconds <= 0) {
        r.cur = si;
        r.curT = t;
        return;
    }
    r.next = si;
    r.nextT = t;
    r.fadeElapsed = 0;
    r.fadeDuration = seconds;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (!EnsureController()) {
        WarnOnce(fmt::format("Animator on '{}': SetFloat(\"{}\") with no controller", Name(), name));
        return;
    }
    int i = active_->ParameterIndex(name);
    if (i < 0) {
        WarnOnce(fmt::format("Animator on '{}': parameter '{}' does not exist", Name(), name));
        return;
    }
    params_[static_cast<size_t>(i)] = value;
}

// The cast lets a const query set up the runs on first use. An unknown parameter or a missing
// controller gives 0 without a warning.
float Animator::GetFloat(std::string_view name) const {
    if (!const_cast<Animator*>(this)->EnsureController()) return 0;
    int i = active_->ParameterIndex(name);
    return i < 0 ? 0.0f : params_[static_cast<size_t>(i)];
}

int Animator::layerCount() const {
    return const_cast<Animator*>(this)->EnsureController() ? static_cast<int>(runs_.size()) : 0;
}

// State -1 gives default info. The name is a pointer into the controller's state, not a copy, and
// the length follows the present value of the blend parameter.
AnimatorStateInfo Animator::InfoOf(int layer, int state, double t) const {
    AnimatorStateInfo info;
    if (state < 0) return info;
    const AnimatorState& s = active_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    info.name = &s.name;
    info.normalizedTime = static_cast<float>(t);
    info.length = const_cast<Animator*>(this)->StateLength(s);
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const LayerRun& r = runs_[static_cast<size_t>(layer)];
    return InfoOf(layer, r.cur, r.curT);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const LayerRun& r = runs_[static_cast<size_t>(layer)];
    return InfoOf(layer, r.next, r.nextT);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && runs_[static_cast<size_t>(layer)].next >= 0;
}

// Linear weights between the two motions whose thresholds bracket the parameter.
void Animator::BlendWeights(const AnimatorState& s) {
    const size_t n = s.motions.size();
    // Shared scratch: the weights hold only until the next call, and StateLength calls this as
    // well.
    weights_.assign(n, 0.0f);
    if (n == 0) return;
    // Without a usable parameter the first motion takes the full weight; after Link that is the
    // one with the lowest threshold.
    if (s.blendParameterIndex < 0 || n == 1) {
        weights_[0] = 1;
        return;
    }
    const float p = params_[static_cast<size_t>(s.blendParameterIndex)];
    if (p <= s.motions.front().threshold) {
        weights_.front() = 1;
        return;
    }
    if (p >= s.motions.back().threshold) {
        weights_.back() = 1;
        return;
    }
    // Needs motions sorted by threshold. With thresholds 0, 2 and 6 and a parameter of 3, the
    // second pair matches, u is 0.25 and the weights are 0, 0.75 and 0.25.
    for (size_t i = 0; i + 1 < n; ++i) {
        float a = s.motions[i].threshold, b = s.motions[i + 1].threshold;
        if (p >= a && p <= b) {
            float u = b > a ? (p - a) / (b - a) : 0.0f;
            weights_[i] = 1 - u;
            weights_[i + 1] = u;
            return;
        }
    }
}

// Weighted sum of the clip lengths: 1 s and 2 s at weights 0.75 and 0.25 give 1.25 s. A missing
// clip adds nothing, and the lower bound keeps the divisions in Advance away from zero.
float Animator::StateLength(const AnimatorState& s) {
    if (s.motions.empty()) return kMinLength;
    BlendWeights(s);
    float len = 0;
    for (size_t i = 0; i < s.motions.size(); ++i)
        if (const AnimationClip* c = s.motions[i].clip.get()) len += weights_[i] * c->length;
    return std::max(len, kMinLength);
}

void Animator::Advance(LayerRun& r, const AnimatorLayer& layer, double dt) {
    if (r.cur < 0) return;
    const auto& states = layer.states;
    auto step = [&](int state) {
        const AnimatorState& s = states[static_cast<size_t>(state)];
        // Turns seconds into normalised time: 0.1 s at state speed 2 in a 0.5 s state is 0.4 of a
        // pass.
        return dt * s.speed / StateLength(s);
    };
    r.curT += step(r.cur);
    if (r.next >= 0) {
        r.nextT += step(r.next);
        // Counted in animator time, so a state's own speed does not shorten the fade.
        r.fadeElapsed += dt;
        if (r.fadeElapsed >= r.fadeDuration) {
            r.cur = r.next;
            r.curT = r.nextT;
            r.next = -1;
        }
    }
    // A finished clip with a next state passes to it, carrying the time left over.
    for (int guard = 0; guard < 8 && r.next < 0; ++guard) {
        // The time left over can outlast a short state, so one frame may pass through several. The
        // limit of eight turns stops a ring of very short states from holding up the frame.
        const AnimatorState& s = states[static_cast<size_t>(r.cur)];
        if (s.loop || s.nextIndex < 0 || r.curT < 1 || s.speed <= 0) break;
        const double len = StateLength(s);
        // A 2 s state at speed 1 that reached 1.1 has 0.2 s left over; a following 4 s state at
        // speed 1 then starts at 0.05.
        const double excess = (r.curT - 1) * len / s.speed;  // s of animator time past the end
        const AnimatorState& n = states[static_cast<size_t>(s.nextIndex)];
        const double nextT = excess * n.speed / StateLength(n);
        if (s.nextDuration > 0) {
            r.curT = 1;  // the source holds its last pose while it fades out
            r.next = s.nextIndex;
            r.nextT = nextT;
            r.fadeDuration = s.nextDuration * len;
            // The fade counts from the moment the clip ended, not from this frame, so its timing
            // does not depend on the frame rate.
            r.fadeElapsed = excess;
            if (r.fadeElapsed >= r.fadeDuration) r.cur = r.next, r.curT = r.nextT, r.next = -1;
        } else {
            r.cur = s.nextIndex;
            r.curT = nextT;
        }
    }
}

void Animator::SampleClip(int clipIndex, double normalizedTime, bool loop, float weight) {
    if (clipIndex < 0 || weight <= 0) return;
    const AnimationClip* clip = active_->clips[static_cast<size_t>(clipIndex)].get();
    if (!clip) return;
    // A looping time keeps its fraction: 2.25 samples at 0.25 and -0.25 at 0.75. Otherwise the
    // time is held at the first or last pose.
    double local = loop ? normalizedTime - std::floor(normalizedTime) : std::clamp(normalizedTime, 0.0, 1.0);
    const float t = static_cast<float>(local) * clip->length;
    const std::vector<int>& map = clipChannels_[static_cast<size_t>(clipIndex)];
    // The second bound leaves out curves without a map entry, such as those added to the clip
    // after Bind.
    for (size_t i = 0; i < clip->curves.size() && i < map.size(); ++i) {
        if (map[i] < 0) continue;
        Channel& ch = channels_[static_cast<size_t>(map[i])];
        const AnimationCurve& curve = clip->curves[i];
        Vector3 v = curve.Sample(t);
        switch (curve.property) {
            case CurveProperty::Position:
            case CurveProperty::Scale:
                ch.acc += Vector4(v, 0) * weight;
                break;
            case CurveProperty::Rotation: {
                // Running slerp: exact for the usual two poses (a 180° blend stays linear in angle).
                Quaternion q = Quat::Euler(v);
                // The constructor takes w first, while acc stores x, y, z, w. With weights 0.75
                // and then 0.25, the first pose is taken whole and the second is slerped in by
                // 0.25.
                Quaternion acc = ch.weight > 0 ? Quaternion(ch.acc.w, ch.acc.x, ch.acc.y, ch.acc.z) : q;
                ch.acc = ToVec4(glm::slerp(acc, q, weight / (ch.weight + weight)));
                break;
            }
            case CurveProperty::Active:
                // A flag cannot be mixed, so the sample with the greatest weight decides; on a tie
                // the earlier one stays.
                if (weight > ch.activeWeight) ch.activeWeight = weight, ch.activeValue = v.x;
                break;
        }
        // Added after the switch, because the slerp above needs the weight gathered before this
        // sample.
        ch.weight += weight;
    }
}

// Splits the state's weight over its motions and samples them at the same normalised time, so
// clips of different lengths stay in phase.
void Animator::SampleState(const AnimatorState& s, double normalizedTime, float weight) {
    if (weight <= 0 || s.motions.empty()) return;
    BlendWeights(s);
    for (size_t i = 0; i < s.motions.size(); ++i)
        if (weights_[i] > 0) SampleClip(s.motions[i].clipIndex, normalizedTime, s.loop, weight * weights_[i]);
}

// Writes the accumulated pose; what a layer covers only partly keeps the rest of its own value.
void Animator::Apply() {
    Transform::LocalPoseBatch& pose = poseBatch_;
    for (Channel& ch : channels_) {
        if (ch.weight <= 0) continue;
        Transform* t = ch.target.get();
        // A value of 8 at weight 0.75 accumulates 6; with the transform at 4 the result is 6 + 4 *
        // 0.25 = 7.
        const float rest = std::max(0.0f, 1.0f - ch.weight);
        // Weights can add up to more than 1, as when one clip has two curves for the same
        // property; the division then turns the sum into an average.
        const float norm = ch.weight > 1 ? 1.0f / ch.weight : 1.0f;
        if (t) switch (ch.property) {
                case CurveProperty::Position: {
                    Vector3 v = Vector3(ch.acc) * norm + t->LocalPosition() * rest;
                    if (v != t->LocalPosition()) pose.SetLocalPosition(t, v);
                    break;
                }
                case CurveProperty::Scale: {
                    Vector3 v = Vector3(ch.acc) * norm + t->LocalScale() * rest;
                    if (v != t->LocalScale()) pose.SetLocalScale(t, v);
                    break;
                }
                case CurveProperty::Rotation: {
                    Quaternion q(ch.acc.w, ch.acc.x, ch.acc.y, ch.acc.z);
                    if (rest > 0) q = glm::slerp(t->LocalRotation(), q, ch.weight);
                    q = glm::normalize(q);
                    if (q != t->LocalRotation()) pose.SetLocalRotation(t, q);
                    break;
                }
                case CurveProperty::Active: {
                    bool on = ch.activeValue > 0.5f;
                    if (ch.activeWeight > 0 && t->gameObject()->activeSelf() != on) {
                        pose.End(transform());  // what wakes up may read the pose
                        t->gameObject()->SetActive(on);
                    }
                    break;
                }
            }
        // Emptied even when the target is gone, so the next layer starts from zero.
        ch.acc = {0, 0, 0, 0};
        ch.weight = ch.activeWeight = ch.activeValue = 0;
    }
    pose.End(transform());  // the channels animate this object and those below it
}

void Animator::Tick(float dt) {
    if (!EnsureController()) return;
    if (!bound_) Bind();
    const double d = static_cast<double>(dt) * speed;
    for (size_t li = 0; li < runs_.size(); ++li) {
        LayerRun& r = runs_[li];
        const AnimatorLayer& layer = active_->layers[li];
        Advance(r, layer, d);
        if (r.cur < 0) continue;
        float w = 0;
        // 0.1 s into a 0.4 s fade gives 0.25, so the current state is sampled at 0.75 and the
        // incoming one at 0.25. The clamp matters when a negative speed takes fadeElapsed below 0.
        if (r.next >= 0) w = static_cast<float>(std::clamp(r.fadeElapsed / r.fadeDuration, 0.0, 1.0));
        SampleState(layer.states[static_cast<size_t>(r.cur)], r.curT, 1 - w);
        if (r.next >= 0) SampleState(layer.states[static_cast<size_t>(r.next)], r.nextT, w);
        Apply();  // each layer overrides what the layers before it wrote
    }
}

// A member pointer carries no default arguments, so Play is exposed through the one-argument
// PlayByName.
void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Method("Play", &Animator::PlayByName)
        .Method("Rebind", &Animator::Rebind);
}

}  // namespace ew
