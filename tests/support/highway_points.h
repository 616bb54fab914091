/*
 * Reads the world model's JSON under the asset root and gathers the points of its highway roads
 * into one list, which stays empty when the file can't be opened or parsed.
 */
#pragma once
// The highway's centre-line points from the built world model, ordered west to east.
#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace ew::test {

inline std::vector<Vector3> HighwayPoints(const std::string& assetRoot) {
    std::vector<Vector3> highway;
    std::ifstream f(assetRoot + "/world/world.json");
    auto w = nlohmann::json::parse(f, nullptr, false);
    if (w.is_discarded()) return highway;
    for (auto& r : w["roads"])
        if (r["kind"] == "highway")
            for (auto& p : r["points"])
                highway.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
    // Points of several highway roads are merged by x alone, so road boundaries are lost.
    std::sort(highway.begin(), highway.end(), [](auto& a, auto& b) { return a.x < b.x; });
    return highway;
}

}  // namespace ew::test
