/*
 * Builds an animator controller from JSON and writes it back. LoadFromFile reads the text, Parse
 * decodes it, and FromJson fills the parameters and layers, with ParseLayer reading the states and
 * ClipOf loading or building their clips. Link comes last: it turns the names held by states into
 * indices and gathers the distinct clips, so playback need not look up states or clips by text.
 * Those indices go stale when layers, motions or parameters change, until Link runs again. A layer
 * without a state list fails the whole controller, whereas an unknown name or missing clip only
 * logs a warning.
 */
#include "platform/anim/animator_controller.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/read_file.h"

namespace ew {

// When two states share a name the first one is found. The result is -1 if there is none.
int AnimatorLayer::Find(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// The controller keeps inline clips alive. The returned pointer stays good as the list grows,
// since moving a unique_ptr does not move the clip.
AnimationClip* AnimatorController::Own(std::unique_ptr<AnimationClip> clip) {
    owned_.push_back(std::move(clip));
    return owned_.back().get();
}

int AnimatorController::ParameterIndex(std::string_view name) const {
    auto it = parameterIndex_.find(std::string(name));
    return it == parameterIndex_.end() ? -1 : it->second;
}

void AnimatorController::Link(std::string_view where) {
    parameterIndex_.clear();
    // The indices follow the order of `parameters`, which Animator copies into its own values. For
    // a repeated name the last entry wins.
    for (size_t i = 0; i < parameters.size(); ++i) parameterIndex_[parameters[i].first] = static_cast<int>(i);
    clips.clear();
    for (AnimatorLayer& layer : layers) {
        // The first state is the default when none is named or the named one does not exist.
        layer.defaultIndex = 0;
        if (!layer.defaultState.empty()) {
            int d = layer.Find(layer.defaultState);
            if (d < 0)
                Debug::LogWarning("AnimatorController {}: default state '{}' does not exist", where,
                                  layer.defaultState);
            else
                layer.defaultIndex = d;
        }
        for (AnimatorState& s : layer.states) {
            // The animator's blend search needs ascending thresholds. The stable sort keeps
            // motions with equal thresholds in their given order.
            std::stable_sort(
                s.motions.begin(), s.motions.end(),
                [](const AnimatorMotion& a, const AnimatorMotion& b) { return a.threshold < b.threshold; });
            for (AnimatorMotion& m : s.motions) {
                // Each distinct clip gets one slot: motions using clips A, B, A receive 0, 1, 0,
                // so the animator binds a shared clip once.
                m.clipIndex = -1;
                if (!m.clip) continue;
                auto it = std::find(clips.begin(), clips.end(), m.clip);
                // Worked out before push_back, which can invalidate the iterator. For a new clip
                // it equals the present size, the slot the clip is about to fill.
                m.clipIndex = static_cast<int>(it - clips.begin());
                if (it == clips.end()) clips.push_back(m.clip);
            }
            // If this stays at -1 the state does not hand over when it ends; a state that does not
            // loop then holds its last pose.
            s.nextIndex = -1;
            if (!s.next.empty()) {
                s.nextIndex = layer.Find(s.next);
                if (s.nextIndex < 0)
                    Debug::LogWarning(
                        "AnimatorController {}: state '{}' goes on to '{}', which does not exist", where,
                        s.name, s.next);
            }
            // At -1 the animator gives the first motion the full weight.
            s.blendParameterIndex = -1;
            if (!s.blendParameter.empty()) {
                s.blendParameterIndex = ParameterIndex(s.blendParameter);
                if (s.blendParameterIndex < 0)
                    Debug::LogWarning(
                        "AnimatorController {}: state '{}' blends by '{}', which is not a parameter", where,
                        s.name, s.blendParameter);
            }
        }
    }
}

namespace {

// Takes a path, an inline clip object or null. A null result does not drop the state; its motion
// is kept without a clip. Inline clips are handed to the controller, as nothing else would own
// them.
Ref<AnimationClip> ClipOf(AnimatorController& c, const nlohmann::json& j, std::string_view where,
                          const std::string& state, bool& hasLoop, bool& loop) {
    std::unique_ptr<AnimationClip> inlineClip;
    AnimationClip* clip = nullptr;
    if (j.is_string()) {
        clip = Assets::Load<AnimationClip>(j.get<std::string>());
        if (!clip)
            Debug::LogWarning(
                "AnimatorController {}: state '{}': clip '{}' is missing; the state holds its pose", where,
                state, j.get<std::string>());
    } else if (j.is_object()) {
        std::string inner = std::string(where) + " state '" + state + "'";
        if (auto parsed = AnimationClip::FromJson(j, inner)) {
            parsed->SetName(state);
            clip = c.Own(std::move(parsed));
        }
    } else if (!j.is_null()) {
        Debug::LogWarning("AnimatorController {}: state '{}': \"clip\" must be a path or a clip", where,
                          state);
    }
    // When the state has no loop flag of its own, the first clip found supplies it. Setting
    // hasLoop then keeps later motions of the same blend from changing it.
    if (clip && !hasLoop) hasLoop = true, loop = clip->loop;
    return clip;
}

// Returns false only when the "states" list is absent or not an array, and the caller then gives
// up the controller. A state without a name is skipped and the rest are kept.
bool ParseLayer(AnimatorController& c, const nlohmann::json& j, std::string_view where,
                AnimatorLayer& layer) {
    layer.name = j.value("name", std::string("Base Layer"));
    layer.defaultState = j.value("defaultState", std::string());
    if (!j.contains("states") || !j["states"].is_array()) {
        Debug::LogError("AnimatorController {}: layer '{}' has no \"states\" list", where, layer.name);
        return false;
    }
    for (const auto& sj : j["states"]) {
        if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string()) {
            Debug::LogWarning("AnimatorController {}: a state without a name is skipped", where);
            continue;
        }
        AnimatorState s;
        s.name = sj["name"].get<std::string>();
        s.speed = sj.value("speed", 1.0f);
        s.next = sj.value("next", std::string());
        s.nextDuration = sj.value("nextDuration", 0.0f);
        // A "loop" that is not a boolean counts as absent, so the clip decides.
        bool hasLoop = sj.contains("loop") && sj["loop"].is_boolean();
        bool loop = hasLoop && sj["loop"].get<bool>();
        // "blend" goes first: a "clip" beside it is not read.
        if (sj.contains("blend")) {
            const auto& b = sj["blend"];
            s.blendParameter = b.value("parameter", std::string());
            if (b.contains("motions") && b["motions"].is_array())
                for (const auto& mj : b["motions"]) {
                    AnimatorMotion m;
                    m.threshold = mj.value("threshold", 0.0f);
                    // A motion without a clip still keeps its threshold and its share of the
                    // weight. An inline clip is named after state and threshold, such as "Move
                    // @1.5", to tell the motions apart.
                    m.clip = ClipOf(c, mj.contains("clip") ? mj["clip"] : nlohmann::json(), where,
                                    s.name + " @" + fmt::format("{}", m.threshold), hasLoop, loop);
                    s.motions.push_back(m);
                }
        } else if (sj.contains("clip")) {
            AnimatorMotion m;
            m.clip = ClipOf(c, sj["clip"], where, s.name, hasLoop, loop);
            s.motions.push_back(m);
        }
        s.loop = loop;
        layer.states.push_back(std::move(s));
    }
    return true;
}

}  // namespace

std::unique_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& j,
                                                                 std::string_view where) {
    if (!j.is_object()) {
        Debug::LogError("AnimatorController {}: expected an object", where);
        return nullptr;
    }
    auto c = std::make_unique<AnimatorController>();
    // A parameter whose default is not a number is kept and starts at 0.
    if (j.contains("parameters") && j["parameters"].is_object())
        for (auto it = j["parameters"].begin(); it != j["parameters"].end(); ++it)
            c->parameters.emplace_back(it.key(), it.value().is_number() ? it.value().get<float>() : 0.0f);
    if (j.contains("layers")) {
        if (!j["layers"].is_array()) {
            Debug::LogError("AnimatorController {}: \"layers\" is not a list", where);
            return nullptr;
        }
        for (const auto& lj : j["layers"]) {
            AnimatorLayer layer;
            if (!ParseLayer(*c, lj, where, layer)) return nullptr;
            c->layers.push_back(std::move(layer));
        }
    } else {
        // Short form: without "layers" the root object itself is read as the one layer, so
        // "states" and "defaultState" sit beside "parameters".
        AnimatorLayer layer;
        if (!ParseLayer(*c, j, where, layer)) return nullptr;
        c->layers.push_back(std::move(layer));
    }
    // Has to follow the last layer, because it resolves names against the complete lists.
    c->Link(where);
    return c;
}

std::unique_ptr<AnimatorController> AnimatorController::Parse(std::string_view jsonText,
                                                              std::string_view where) {
    // The false turns exceptions off; bad text gives a discarded value, tested next.
    nlohmann::json j = nlohmann::json::parse(jsonText, nullptr, false);
    if (j.is_discarded()) {
        Debug::LogError("AnimatorController {}: not valid JSON", where);
        return nullptr;
    }
    return FromJson(j, where);
}

std::unique_ptr<AnimatorController> AnimatorController::LoadFromFile(const std::string& path) {
    auto text = ReadFileText(path);
    if (!text) {
        Debug::LogError("AnimatorController {}: cannot be read", path);
        return nullptr;
    }
    return Parse(*text, path);
}

nlohmann::json AnimatorController::ToJson() const {
    auto clipJson = [](const Ref<AnimationClip>& clip) -> nlohmann::json {
        if (!clip) return nullptr;
        // A clip with a path is written as that path, and one without is written out in full.
        if (!clip->path.empty()) return clip->path;
        return clip->ToJson();
    };
    nlohmann::json j;
    j["parameters"] = nlohmann::json::object();
    for (const auto& [name, value] : parameters) j["parameters"][name] = value;
    // Written as a list even for one layer, so the short form does not come back.
    j["layers"] = nlohmann::json::array();
    for (const AnimatorLayer& layer : layers) {
        nlohmann::json lj;
        lj["name"] = layer.name;
        if (!layer.defaultState.empty()) lj["defaultState"] = layer.defaultState;
        lj["states"] = nlohmann::json::array();
        for (const AnimatorState& s : layer.states) {
            nlohmann::json sj;
            sj["name"] = s.name;
            sj["speed"] = s.speed;
            // Written for each state, so a loop flag taken from the clip becomes the state's own
            // after a round trip.
            sj["loop"] = s.loop;
            if (!s.next.empty()) sj["next"] = s.next, sj["nextDuration"] = s.nextDuration;
            // The parameter name decides between the two forms; without one, only the first
            // motion's clip is written.
            if (!s.blendParameter.empty()) {
                nlohmann::json motions = nlohmann::json::array();
                for (const AnimatorMotion& m : s.motions)
                    motions.push_back({{"threshold", m.threshold}, {"clip", clipJson(m.clip)}});
                sj["blend"] = {{"parameter", s.blendParameter}, {"motions", motions}};
            } else if (!s.motions.empty()) {
                sj["clip"] = clipJson(s.motions.front().clip);
            }
            lj["states"].push_back(std::move(sj));
        }
        j["layers"].push_back(std::move(lj));
    }
    return j;
}

}  // namespace ew
