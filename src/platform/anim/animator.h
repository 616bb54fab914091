#pragma once
// Plays the states of an AnimatorController on this object and the transforms below it.
// Evaluated by the AnimationSystem after Update and before LateUpdate. A disabled animator is
// not evaluated, so the pose stays where it was; enabling it again carries on from there.
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/anim/animator_state_info.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/core/transform.h"

namespace ew {

class AnimationSystem;

class Animator : public Behaviour {
public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    Ref<AnimatorController> controller;
    float speed = 1;

    ~Animator() override;
    void OnEnable() override;
    void OnDisable() override;

    // Switches at once. With the default time, a state already playing carries on; otherwise it
    // starts at `normalizedTime` (0 … 1). Layer -1: the first layer that has the state.
    void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
    // Blends from the current pose into `state` over `normalizedDuration` of the current state's
    // length, the new state starting at `normalizedTime` (default 0; a state already playing
    // or already faded into carries on).
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1,
                   float normalizedTime = kKeepTime);
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;  // the state faded into
    bool IsInTransition(int layer) const;
    int layerCount() const;
    // Looks up the animated transforms again (after children were added or renamed).
    void Rebind() { bound_ = false; }

    // One frame: time moves by `dt` × speed, then the pose is written. Called by the system.
    void Tick(float dt);

    static void Reflect(TypeBuilder<Animator>& t);

private:
    friend class AnimationSystem;
    struct LayerRun {
        int cur = -1;
        double curT = 0;  // normalised
        int next = -1;    // the state faded into, -1 when not fading
        double nextT = 0;
        double fadeElapsed = 0, fadeDuration = 0;  // s
    };
    struct Channel {
        Ref<Transform> target;
        CurveProperty property;
        Vector4 acc{0, 0, 0, 0};
        float weight = 0;
        float activeWeight = 0, activeValue = 0;
    };
    void PlayByName(const std::string& name) { Play(name); }
    bool EnsureController();
    void Bind();
    bool FindState(std::string_view name, int layer, int& li, int& si, const char* what);
    void WarnOnce(const std::string& message);
    float StateLength(const AnimatorState& s);
    void BlendWeights(const AnimatorState& s);
    void Advance(LayerRun& run, const AnimatorLayer& layer, double dt);
    void SampleState(const AnimatorState& s, double normalizedTime, float weight);
    void SampleClip(int clipIndex, double normalizedTime, bool loop, float weight);
    void Apply();
    AnimatorStateInfo InfoOf(int layer, int state, double t) const;

    const AnimatorController* active_ = nullptr;  // the controller the runs below belong to
    Ref<AnimatorController> activeRef_;
    bool bound_ = false;
    std::vector<LayerRun> runs_;
    std::vector<float> params_;
    std::vector<Channel> channels_;
    std::vector<std::vector<int>> clipChannels_;  // per controller clip, per curve: channel or -1
    std::vector<float> weights_;                  // blend scratch
    std::vector<std::string> warned_;
    Transform::LocalPoseBatch poseBatch_;
    AnimationSystem* system_ = nullptr;
    int systemIndex_ = -1;
};

}  // namespace ew
