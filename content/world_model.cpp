/*
 * Lays out the whole game world from fixed formulas and answers where its ground lies. HighwayZ
 * and RoadHeight give the highway's course for a given x, and Build hangs streets, towns,
 * stations, the ferry and the railway on those two curves. DistanceToRoad then measures against
 * the finished road list, and GroundHeight blends noise hills into the road height by that
 * distance. Ground queries therefore need a model that Build has filled, since they read the roads
 * and the ferry's water span. ToJson writes the same data out, with junctions and the ferry naming
 * roads by id.
 */
#include "world_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ew::content {

namespace {
// Both tables are read at chunk number minus one, so kChunks must not grow past their eight
// entries.
const char* kWords[] = {"Satu", "Dua", "Tiga", "Empat", "Lima", "Enam", "Tujuh", "Delapan"};
const char* kNames[] = {"Sundarama",    "Kalirejo",     "Batu Senja",  "Pantai Mega",
                        "Tanjung Arum", "Gunung Kelir", "Lembah Padi", "Muara Jaya"};
// The highway stops at kFerryWest and resumes at kFerryEast; both x values must stay inside chunk
// kFerryChunk, because the docks are recorded under that number.
constexpr int kFerryChunk = 5, kRailChunk = 3;
constexpr float kFerryWest = 18500, kFerryEast = 19100;

// Eases from 0 at e0 to 1 at e1 with a flat slope at both ends, so blends show no crease. Halfway
// gives 0.5: Smooth(5, 90, 47.5) has t = 0.5 and 0.25 * 2 = 0.5. The edges must differ, as their
// difference is the divisor.
float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Works in the ground plane and ignores height. t returns how far along a to b the nearest point
// lies, 0 to 1, for the caller to interpolate with; a segment of no length counts as the point a.
float SegmentDistance(vec3 p, vec3 a, vec3 b, float& t) {
    glm::vec2 P(p.x, p.z), A(a.x, a.z), B(b.x, b.z);
    glm::vec2 d = B - A;
    float l2 = glm::dot(d, d);
    t = l2 > 0 ? std::clamp(glm::dot(P - A, d) / l2, 0.0f, 1.0f) : 0;
    return glm::length(P - (A + d * t));
}
}  // namespace

// A boundary belongs to the chunk on its west: x equal to kChunkWidth gives 1, anything just above
// gives 2. The result is not clamped, so x = 0 gives 0 and the overhangs fall outside 1 to
// kChunks.
int WorldModel::ChunkOf(float x) {
    return static_cast<int>(std::ceil(static_cast<double>(x) / kChunkWidth));
}

// The two waves keep z within 105 m of zero and the slope below about 0.18, which is what lets
// DistanceToRoad measure straight across in z.
float WorldModel::HighwayZ(float x) {
    return 70.0f * std::sin(x / 900.0f) + 35.0f * std::sin(x / 370.0f + 1.0f);
}
float WorldModel::RoadHeight(float x) {
    return 32.0f + 6.0f * std::sin(x / 1300.0f) + 3.0f * std::sin(x / 520.0f + 2.0f);
}

// The pointer refers into the roads vector, so adding roads may invalidate it. An unknown id gives
// nullptr.
const Road* WorldModel::FindRoad(int id) const {
    for (auto& r : roads)
        if (r.id == id) return &r;
    return nullptr;
}

// An unmatched chunk number falls back to the first city, so the city list must not be empty.
const City& WorldModel::CityInChunk(int chunk) const {
    for (auto& c : cities)
        if (c.chunk == chunk) return c;
    return cities.front();
}

WorldModel WorldModel::Build() {
    WorldModel w;
    int nextRoad = 1;
    auto highway = [&](const std::string& name, float x0, float x1) {
        Road r;
        r.id = nextRoad++;
        r.name = name;
        r.kind = "highway";
        r.lanesEachWay = 2;
        // Rounding up keeps the points at most 25 m apart in x, and the inclusive loop puts one on
        // each end.
        int steps = static_cast<int>(std::ceil((x1 - x0) / 25.0f));
        for (int i = 0; i <= steps; ++i) {
            float x = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(steps);
            r.points.push_back({x, RoadHeight(x), HighwayZ(x)});
        }
        w.roads.push_back(r);
        return r.id;
    };
    float worldEnd = kChunks * kChunkWidth;
    int west = highway("Highway West", -kOverhang, kFerryWest);
    int east = highway("Highway East", kFerryEast, worldEnd + kOverhang);

    for (int n = 1; n <= kChunks; ++n) {
        Chunk c;
        c.number = n;
        c.scene = "Terrain " + std::to_string(n);
        c.xMin = (n - 1) * kChunkWidth;
        c.xMax = n * kChunkWidth;
        c.city = n;
        w.chunks.push_back(c);

        City city;
        city.number = n;
        city.word = kWords[n - 1];
        city.name = kNames[n - 1];
        city.chunk = n;
        float cx = c.xMin + (n == kFerryChunk ? 1000.0f : 2000.0f);
        float hz = HighwayZ(cx), hy = RoadHeight(cx);
        city.centre = {cx, hy, hz};
        // traffic keeps left by default: eastbound lanes lie on the +z side, the kerb beyond them
        city.stop = {
            "Spawn" + std::to_string(n), {cx + 80, RoadHeight(cx + 80), HighwayZ(cx + 80) + 5.25f}, 90, n};
        city.terminal = {
            "Terminal " + city.name, {cx + 80, RoadHeight(cx + 80), HighwayZ(cx + 80) + 16.0f}, 90, n};

        // a main street across the highway (four-way) and a side street off it (three-way)
        Road main;
        main.id = nextRoad++;
        main.name = city.name + " Main Street";
        main.kind = "street";
        // The points run from 300 m before the highway to 300 m past it, all at the crossing's
        // height. Point 12 falls on the highway and point 18 at hz + 150, where the side street
        // joins.
        for (int i = 0; i <= 24; ++i) {
            float z = hz - 300 + i * 25.0f;
            main.points.push_back({cx, hy, z});
        }
        Road side;
        side.id = nextRoad++;
        side.name = city.name + " Market Street";
        side.kind = "street";
        float sz = hz + 150;
        for (int i = 0; i <= 10; ++i) side.points.push_back({cx + i * 25.0f, hy, sz});
        // Sidewalks start clear of the highway's shoulder and leave the side street's mouth open.
        const float start = 10, mouth = sz - hz - StreetSide::kParkFrom,
                    mouthEnd = sz - hz + StreetSide::kParkFrom;
        auto at = [&](float dz) { return vec3(cx, hy, hz + dz); };
        for (int s : {-1, 1}) city.sides.push_back({at(-300), at(-start), s});
        // The side street leaves toward +x, so side -1 runs unbroken here while side 1 is split in
        // two around its mouth.
        city.sides.push_back({at(start), at(300), -1});
        city.sides.push_back({at(start), at(mouth), 1});
        city.sides.push_back({at(mouthEnd), at(300), 1});
        for (int s : {-1, 1})
            city.sides.push_back({{cx + StreetSide::kWalkTo, hy, sz}, {cx + 250, hy, sz}, s});
        int hwId = cx < kFerryWest ? west : east;
        // Junction ids come from the list size and count from 1 separately from road ids; town n
        // gets 2n - 1 and 2n.
        w.junctions.push_back(
            {static_cast<int>(w.junctions.size()) + 1, "four-way", {cx, hy, hz}, {hwId, main.id}, n});
        w.junctions.push_back(
            {static_cast<int>(w.junctions.size()) + 1, "three-way", {cx, hy, sz}, {main.id, side.id}, n});
        w.roads.push_back(main);
        w.roads.push_back(side);
        w.cities.push_back(city);

        float fx = c.xMin + 3000;
        if (n == kFerryChunk) fx = c.xMin + 1700;
        w.fuelStations.push_back({"Fuel " + city.name, {fx, RoadHeight(fx), HighwayZ(fx) + 24}, 90, n});
        if (n == 2 || n == 4 || n == 6 || n == 7) {
            float gx = c.xMin + 1200;
            w.cargoPlaces.push_back({"Cargo " + city.name, {gx, RoadHeight(gx), HighwayZ(gx) + 20}, 90, n});
        }
    }

    // the ferry crossing between the two highway ends
    Road route;
    route.id = nextRoad++;
    route.name = "Ferry Route";
    route.kind = "ferry";
    route.lanesEachWay = 1;
    for (int i = 0; i <= 12; ++i) {
        // Twelve equal steps of 50 m draw a straight line between the quays, not the highway's
        // curve.
        float x = kFerryWest + (kFerryEast - kFerryWest) * i / 12.0f;
        float z = HighwayZ(kFerryWest) + (HighwayZ(kFerryEast) - HighwayZ(kFerryWest)) * i / 12.0f;
        route.points.push_back({x, 20.0f, z});
    }
    w.roads.push_back(route);
    w.ferry.chunk = kFerryChunk;
    w.ferry.waterX0 = kFerryWest;
    w.ferry.waterX1 = kFerryEast;
    // the ferry's car deck (1.9 m above the waterline) lies just below the lower quay
    w.ferry.waterLevel = std::min(RoadHeight(kFerryWest), RoadHeight(kFerryEast)) - 2.2f;
    w.ferry.westDock = {
        "Dock West", {kFerryWest, RoadHeight(kFerryWest), HighwayZ(kFerryWest)}, 90, kFerryChunk};
    w.ferry.eastDock = {
        "Dock East", {kFerryEast, RoadHeight(kFerryEast), HighwayZ(kFerryEast)}, 270, kFerryChunk};
    w.ferry.route = route.id;

    // the railway crosses the highway at a slant
    float rx = (kRailChunk - 1) * kChunkWidth + 2900;
    float ry = RoadHeight(rx), rz = HighwayZ(rx);
    w.rail.chunk = kRailChunk;
    w.rail.position = {rx, ry, rz};
    // The track is straight and level: each step moves 50 m in z and 8.5 m in x, reaching 2000 m
    // and 340 m either way. Step 0 lies exactly on the crossing.
    for (int i = -40; i <= 40; ++i) w.rail.railway.push_back({rx + i * 50 * 0.17f, ry, rz + i * 50.0f});
    w.rail.barrierNorth = {"Barrier North", {rx - 6, ry, rz + 9}, 90, kRailChunk};
    w.rail.barrierSouth = {"Barrier South", {rx + 6, ry, rz - 9}, 270, kRailChunk};
    return w;
}

// Distance runs from the road's edge, so it is negative on the road itself. roadY may be null;
// otherwise it receives the nearest road's height at the closest point. Without roads the result
// is the largest float.
float WorldModel::DistanceToRoad(float x, float z, float* roadY) const {
    float best = std::numeric_limits<float>::max(), y = RoadHeight(x);
    vec3 p(x, 0, z);
    for (const Road& r : roads) {
        // The ferry route is no ground to level; counting it would pull the terrain up to the
        // route under the water.
        if (r.kind == "ferry") continue;
        if (r.kind == "highway") {  // gentle curves: the offset across is close enough
            // past an end (the ferry quays) the distance runs from the end's edge, so the
            // ground there still meets the road instead of jumping to open-country height
            float xe = std::clamp(x, r.points.front().x, r.points.back().x);
            float across = std::abs(z - HighwayZ(xe)) - r.HalfWidth();
            // clamp returns x unchanged between the ends, so the exact comparison is sound. Past
            // an end, 30 m along and 40 m beyond the edge gives 50 m.
            float d = xe == x ? across : std::hypot(x - xe, std::max(0.0f, across));
            if (d < best) best = d, y = RoadHeight(xe);
            continue;
        }
        for (size_t i = 0; i + 1 < r.points.size(); ++i) {
            float t;
            float d = SegmentDistance(p, r.points[i], r.points[i + 1], t) - r.HalfWidth();
            if (d < best) best = d, y = r.points[i].y + (r.points[i + 1].y - r.points[i].y) * t;
        }
    }
    if (roadY) *roadY = y;
    return best;
}

float WorldModel::GroundHeight(float x, float z) const {
    float hills = 30 + ground_.FractalNoise2D(x, z, 4, 1200, 45);
    // Cutting the noise off at zero means mountains can only add height, never dig valleys.
    float peaks = std::max(0.0f, mountain_.FractalNoise2D(x, z, 3, 2400, 260));
    float roadY;
    float d = DistanceToRoad(x, z, &roadY);
    // mountains rise only well away from the roads, the ground meets the road edge smoothly
    float away = Smooth(5, 90, d);
    // Up to 5 m from the edge the ground stays 0.45 m below the road; from 90 m the road's height
    // cancels out. With roadY 32, hills 40 and d 47.5, away is 0.5 and h is 31.55 + 4 = 35.55.
    float h = roadY - 0.45f + (hills + peaks * Smooth(150, 600, d) - roadY) * away;
    if (x > ferry.waterX0 - 40 && x < ferry.waterX1 + 40) {
        // The strait is cut at every z. shore is 0.5 right at waterX0 and reaches 1 at 40 m
        // inside, where the bed lies 8 m below the water level.
        float shore = Smooth(ferry.waterX0 - 40, ferry.waterX0 + 40, x) *
                      (1 - Smooth(ferry.waterX1 - 40, ferry.waterX1 + 40, x));
        h = h + (ferry.waterLevel - 8 - h) * shore;
    }
    return h;
}

namespace {
nlohmann::json V(vec3 v) {
    return {v.x, v.y, v.z};
}
// Each inner pair starts with a string, so the JSON library builds an object here, whereas V's
// three numbers become an array.
nlohmann::json P(const Place& p) {
    return {{"name", p.name}, {"position", V(p.position)}, {"yaw", p.yaw}, {"chunk", p.chunk}};
}
}  // namespace

nlohmann::json WorldModel::ToJson() const {
    // The top-level lists are created by their first push_back, so an empty one leaves its key
    // out. Street sides, road points and the railway start as explicit arrays and appear even when
    // empty.
    nlohmann::json j;
    j["chunkWidth"] = kChunkWidth;
    for (auto& c : chunks)
        j["chunks"].push_back(
            {{"number", c.number}, {"scene", c.scene}, {"xMin", c.xMin}, {"xMax", c.xMax}, {"city", c.city}});
    for (auto& c : cities) {
        nlohmann::json sides = nlohmann::json::array();
        for (auto& s : c.sides) sides.push_back({{"from", V(s.from)}, {"to", V(s.to)}, {"side", s.side}});
        j["cities"].push_back({{"number", c.number},
                               {"word", c.word},
                               {"name", c.name},
                               {"centre", V(c.centre)},
                               {"stop", P(c.stop)},
                               {"terminal", P(c.terminal)},
                               {"chunk", c.chunk},
                               {"streetSides", sides}});
    }
    for (auto& r : roads) {
        nlohmann::json pts = nlohmann::json::array();
        for (auto& p : r.points) pts.push_back(V(p));
        j["roads"].push_back({{"id", r.id},
                              {"name", r.name},
                              {"kind", r.kind},
                              {"lanesEachWay", r.lanesEachWay},
                              {"laneWidth", r.laneWidth},
                              {"points", pts}});
    }
    for (auto& k : junctions)
        j["junctions"].push_back({{"id", k.id},
                                  {"kind", k.kind},
                                  {"position", V(k.position)},
                                  {"roads", k.roads},
                                  {"chunk", k.chunk}});
    for (auto& f : fuelStations) j["fuelStations"].push_back(P(f));
    for (auto& f : cargoPlaces) j["cargoPlaces"].push_back(P(f));
    j["ferry"] = {{"chunk", ferry.chunk},          {"waterX0", ferry.waterX0},
                  {"waterX1", ferry.waterX1},      {"waterLevel", ferry.waterLevel},
                  {"westDock", P(ferry.westDock)}, {"eastDock", P(ferry.eastDock)},
                  {"route", ferry.route}};
    nlohmann::json rw = nlohmann::json::array();
    for (auto& p : rail.railway) rw.push_back(V(p));
    j["railCrossing"] = {{"chunk", rail.chunk},
                         {"position", V(rail.position)},
                         {"railway", rw},
                         {"barrierNorth", P(rail.barrierNorth)},
                         {"barrierSouth", P(rail.barrierSouth)}};
    return j;
}

}  // namespace ew::content
