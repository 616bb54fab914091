/*
 * Converts animation clips between JSON and memory. Loading runs from LoadFromFile through Parse
 * to FromJson, each step logging its own failure and returning null, so callers have to check the
 * result. ToJson writes the same layout that FromJson reads. The two property helpers hold the
 * names both directions share and have to change together.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/read_file.h"

namespace ew {
namespace {

// Names must match exactly; for an unknown one it returns false and leaves `out` unchanged.
bool PropertyOf(const std::string& s, CurveProperty& out) {
    if (s == "position")
        out = CurveProperty::Position;
    else if (s == "rotation")
        out = CurveProperty::Rotation;
    else if (s == "scale")
        out = CurveProperty::Scale;
    else if (s == "active")
        out = CurveProperty::Active;
    else
        return false;
    return true;
}

const char* PropertyName(CurveProperty p) {
    switch (p) {
        case CurveProperty::Position:
            return "position";
        case CurveProperty::Rotation:
            return "rotation";
        case CurveProperty::Scale:
            return "scale";
        case CurveProperty::Active:
            return "active";
    }
    return "position";
}

}  // namespace

// Null comes back only when the root is not an object or "curves" is not a list. A malformed curve
// is skipped with a warning, so a clip may end up with fewer curves than its source, or none.
std::unique_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, std::string_view where) {
    if (!j.is_object()) {
        Debug::LogError("AnimationClip {}: expected an object", where);
        return nullptr;
    }
    auto clip = std::make_unique<AnimationClip>();
    clip->loop = j.value("loop", false);
    float lastKey = 0;
    // Named so that the reference below has something that lives as long as the function when
    // "curves" is absent.
    const nlohmann::json empty = nlohmann::json::array();
    const nlohmann::json& curves = j.contains("curves") ? j["curves"] : empty;
    if (!curves.is_array()) {
        Debug::LogError("AnimationClip {}: \"curves\" is not a list", where);
        return nullptr;
    }
    for (size_t i = 0; i < curves.size(); ++i) {
        const nlohmann::json& c = curves[i];
        // Reports a problem with the current curve by its index in the source list; leaving the
        // curve out is up to the `continue` after the call.
        auto bad = [&](const std::string& why) {
            Debug::LogWarning("AnimationClip {}: curve {} skipped: {}", where, i, why);
        };
        if (!c.is_object()) {
            bad("not an object");
            continue;
        }
        AnimationCurve curve;
        curve.path = c.value("path", std::string());
        if (!PropertyOf(c.value("property", std::string()), curve.property)) {
            bad("unknown property '" + c.value("property", std::string()) + "'");
            continue;
        }
        std::string interp = c.value("interpolation", std::string("linear"));
        if (interp == "stepped")
            curve.interpolation = CurveInterpolation::Stepped;
        else if (interp != "linear")
            bad("unknown interpolation '" + interp + "', using linear");
        // Numbers per key, time included: an active key looks like [0.5, 1], the others like [0.5,
        // x, y, z].
        const size_t width = curve.property == CurveProperty::Active ? 2 : 4;
        // An empty key list is refused as well, which is what makes keys.back() valid further
        // down.
        bool ok = c.contains("keys") && c["keys"].is_array() && !c["keys"].empty();
        if (ok) {
            for (const auto& k : c["keys"]) {
                if (!k.is_array() || k.size() != width ||
                    !std::all_of(k.begin(), k.end(), [](const nlohmann::json& v) { return v.is_number(); })) {
                    // One bad key drops the whole curve: keys read so far sit in the local
                    // `curve`, which is not added to the clip.
                    ok = false;
                    break;
                }
                Keyframe key;
                key.time = k[0].get<float>();
                key.value.x = k[1].get<float>();
                if (width == 4) key.value.y = k[2].get<float>(), key.value.z = k[3].get<float>();
                curve.keys.push_back(key);
            }
        }
        if (!ok) {
            bad("\"keys\" must be a list of [time, " + std::string(width == 4 ? "x, y, z" : "value") + "]");
            continue;
        }
        // Source keys may come in any order. Sorting puts the latest time at the back for the
        // length below, and being stable it keeps keys with equal times in source order.
        std::stable_sort(curve.keys.begin(), curve.keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
        lastKey = std::max(lastKey, curve.keys.back().time);
        clip->curves.push_back(std::move(curve));
    }
    // A numeric "length" wins over the keys. Without one, curves ending at 1.5 and 2.0 give a
    // length of 2.0, and a clip with no curves gets 0.
    clip->length = j.contains("length") && j["length"].is_number() ? j["length"].get<float>() : lastKey;
    if (clip->length < 0) clip->length = 0;
    return clip;
}

std::unique_ptr<AnimationClip> AnimationClip::Parse(std::string_view jsonText, std::string_view where) {
    // With exceptions turned off, bad text yields a discarded value, which is tested next.
    nlohmann::json j = nlohmann::json::parse(jsonText, nullptr, false);
    if (j.is_discarded()) {
        Debug::LogError("AnimationClip {}: not valid JSON", where);
        return nullptr;
    }
    return FromJson(j, where);
}

std::unique_ptr<AnimationClip> AnimationClip::LoadFromFile(const std::string& path) {
    auto text = ReadFileText(path);
    if (!text) {
        Debug::LogError("AnimationClip {}: cannot be read", path);
        return nullptr;
    }
    return Parse(*text, path);
}

// The length is written out even if it was derived from the keys, so reading the result back takes
// it as given.
nlohmann::json AnimationClip::ToJson() const {
    nlohmann::json j;
    j["length"] = length;
    j["loop"] = loop;
    j["curves"] = nlohmann::json::array();
    for (const AnimationCurve& c : curves) {
        nlohmann::json cj;
        cj["path"] = c.path;
        cj["property"] = PropertyName(c.property);
        cj["interpolation"] = c.interpolation == CurveInterpolation::Stepped ? "stepped" : "linear";
        cj["keys"] = nlohmann::json::array();
        for (const Keyframe& k : c.keys) {
            // Active keys carry only x, since FromJson accepts exactly two numbers for them and
            // four for the rest.
            if (c.property == CurveProperty::Active)
                cj["keys"].push_back({k.time, k.value.x});
            else
                cj["keys"].push_back({k.time, k.value.x, k.value.y, k.value.z});
        }
        j["curves"].push_back(std::move(cj));
    }
    return j;
}

}  // namespace ew
