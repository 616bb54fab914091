/*
 * Turns the world model into each chunk's assets: a baked height and texture-weight grid, a road
 * mesh, an optional mesh for water, quays and railway, and the scene that places them all. The
 * baking and the scene take ground heights from one shared function, so props stand on the terrain
 * that was baked. The scene refers to the meshes and the terrain file by path instead of holding
 * them, so the names used here must match the files written elsewhere. Several distances, such as
 * the side street's offset and the water's extent, appear in both the mesh code and the scene code
 * and must change together.
 */
#include "chunk_scenes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "city_looks.h"
#include "city_scenery.h"
#include "ferry_rail_scene.h"
#include "junctions.h"
#include "palette.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/static_geometry.h"
#include "platform/render/terrain.h"
#include "platform/render/texture2d.h"
#include "scene/city_manager.h"
#include "scene/content_manager.h"
#include "scene/deep_water.h"
#include "scene/scene_loader.h"
#include "scene_kit.h"
#include "scenery_models.h"
#include "traffic_cars.h"
#include "vehicle/city_ambience_zone.h"
#include "world/sign_text.h"
#include "world/soft_ground.h"
#include "world_life.h"

namespace ew::content {

namespace {

// A small deterministic generator: the same scenes on every run and every platform.
struct Rng {
    uint32_t s;
    // The added constant gives seed 0 a non-zero state. The xorshift in Next can never leave zero,
    // so a zero state would return zero forever.
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
    uint32_t Next() {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        return s;
    }
    // Dropping 8 bits leaves 24, which a float holds exactly, so dividing by 2^24 gives a value
    // from 0 up to but not including 1.
    float Unit() { return (Next() >> 8) / 16777216.0f; }
    float Range(float a, float b) { return a + (b - a) * Unit(); }
    // Returns 0 to n - 1. n must be positive, because the remainder by zero is undefined, so lists
    // indexed with it must have at least one entry.
    int Int(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

// Eases from 0 at e0 to 1 at e1 and stays flat outside them; e0 and e1 must differ. SmoothStep(4,
// 80, 42) has t = 38 / 76 = 0.5 and returns 0.25 * 2 = 0.5.
float SmoothStep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Measures in plan only, ignoring y: the point is projected onto each segment and clamped to its
// ends. The 1e-6 floor avoids dividing by zero when two neighbouring points coincide. With fewer
// than two points the result stays at 1e9, which callers read as far away.
float DistanceToPolyline(const std::vector<vec3>& pts, float x, float z) {
    float best = 1e9f;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        glm::vec2 a(pts[i].x, pts[i].z), b(pts[i + 1].x, pts[i + 1].z), p(x, z);
        glm::vec2 d = b - a;
        float t = std::clamp(glm::dot(p - a, d) / std::max(1e-6f, glm::dot(d, d)), 0.0f, 1.0f);
        best = std::min(best, glm::length(p - (a + d * t)));
    }
    return best;
}

// The ground with the railway bed flattened in (the roads are already).
float Ground(const WorldModel& w, int chunk, float x, float z) {
    float h = w.GroundHeight(x, z);
    if (chunk == w.rail.chunk) {
        float d = DistanceToPolyline(w.rail.railway, x, z);
        // Within 4 m of the line the ground becomes exactly 0.25 below the rail site's height, and
        // from 80 m outward it is untouched. At 42 m the blend is one half, so the result is the
        // mean of the natural height and the bed. The bed uses the site's single height, so it is
        // level along the whole railway.
        if (d < 80) h += (w.rail.position.y - 0.25f - h) * (1 - SmoothStep(4, 80, d));
    }
    return h;
}

// The box collider a building or traffic car asks for in its extras ("collider": centre and size).
std::optional<std::pair<vec3, vec3>> ColliderOf(const std::string& file) {
    // Built once, on the first call, because reading the extras means building each matching
    // model. Scenery without a collider entry is left out, so a lookup for it returns nullopt and
    // the caller adds no box. Cars are keyed from 1 while blueprints count from 0: blueprint 0 is
    // "Car1".
    static const std::map<std::string, std::pair<vec3, vec3>> table = [] {
        std::map<std::string, std::pair<vec3, vec3>> t;
        auto v = [](const nlohmann::json& a) {
            return vec3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
        };
        for (const NamedModel& nm : SceneryModels()) {
            if (nm.file.rfind("house", 0) != 0 && nm.file.rfind("shop", 0) != 0 &&
                nm.file.rfind("office", 0) != 0 && nm.file.rfind("landmark", 0) != 0)
                continue;
            const nlohmann::json e = nm.build().node(0).extras;
            if (!e.is_object() || !e.contains("collider")) continue;
            t[nm.file] = {v(e["collider"]["center"]), v(e["collider"]["size"])};
        }
        for (size_t i = 0; i < TrafficCarBlueprints().size(); ++i) {
            const nlohmann::json e = BuildTrafficCar(static_cast<int>(i)).node(0).extras;
            t["Car" + std::to_string(i + 1)] = {v(e["collider"]["center"]), v(e["collider"]["size"])};
        }
        return t;
    }();
    auto it = table.find(file);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

// Car kinds that park in town: everything but the buses.
constexpr int kParkedKinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19};

// Gives the asset path that the scene stores: chunk 3 with extras is
// "models/roads/chunk_3_extras.glb". The exported files must use the same names.
std::string ChunkModel(int chunk, bool extras) {
    return "models/roads/chunk_" + std::to_string(chunk) + (extras ? "_extras" : "") + ".glb";
}

}  // namespace

// The corner with the lowest x and z, not the centre. Chunks are counted from 1, so chunk 1 starts
// at -kOverhang, and the ground is centred on z = 0.
glm::vec3 ChunkGround::Origin(int chunk) {
    return {(chunk - 1) * WorldModel::kChunkWidth - WorldModel::kOverhang, 0, -kSize * 0.5f};
}

ChunkTerrainFile BakeChunkTerrain(const WorldModel& w, int chunk) {
    ChunkTerrainFile f;
    const int n = ChunkGround::kResolution;
    f.resolution = n;
    f.size = {ChunkGround::kSize, ChunkGround::kHeight, ChunkGround::kSize};
    vec3 o = ChunkGround::Origin(chunk);
    // n samples span n - 1 intervals, so the first and last samples lie exactly on the ground's
    // edges.
    const float step = ChunkGround::kSize / static_cast<float>(n - 1);
    f.heights.resize(static_cast<size_t>(n) * n);
    // Rows advance along z and columns along x. Heights are stored as a fraction of kHeight, so
    // ground below 0 or above kHeight is cut flat by the clamp.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            f.heights[static_cast<size_t>(r) * n + c] = std::clamp(
                Ground(w, chunk, o.x + c * step, o.z + r * step) / ChunkGround::kHeight, 0.0f, 1.0f);
    // Layer weights: grass, dirt, rock, sand.
    const int a = ChunkGround::kAlphaResolution;
    f.alphaResolution = a;
    f.weights.resize(static_cast<size_t>(a) * a * 4);
    PerlinNoise patches(11);
    // Turns a stored fraction back into metres. Clamping the indices lets the slope below ask for
    // neighbours outside the grid; at a border it then compares the sample with itself on one
    // side.
    auto height = [&](int c, int r) {
        return f.heights[static_cast<size_t>(std::clamp(r, 0, n - 1)) * n + std::clamp(c, 0, n - 1)] *
               ChunkGround::kHeight;
    };
    for (int j = 0; j < a; ++j)
        for (int i = 0; i < a; ++i) {
            // Weights are evaluated at cell centres, hence the half, while heights sit on grid
            // points. The lookup truncates to the height sample at or below the centre.
            float x = o.x + (i + 0.5f) * ChunkGround::kSize / a,
                  z = o.z + (j + 0.5f) * ChunkGround::kSize / a;
            int c = static_cast<int>((x - o.x) / step), r = static_cast<int>((z - o.z) / step);
            float h = height(c, r);
            // Slope in degrees from central differences: the height change across two steps in x
            // and in z, combined into one gradient. Rock starts to show at 22 degrees and reaches
            // its full share at 34.
            float slope = std::atan(std::hypot(height(c + 1, r) - height(c - 1, r),
                                               height(c, r + 1) - height(c, r - 1)) /
                                    (2 * step)) *
                          57.3f;
            float d = w.DistanceToRoad(x, z);
            float noise = patches.FractalNoise2D(x, z, 3, 160, 1);
            float rock = SmoothStep(22, 34, slope) + SmoothStep(150, 210, h);
            // Dirt hugs the roads, at 0.8 up to 2 m away and gone by 14 m, and also appears in
            // patches where the noise exceeds 0.25.
            float dirt = (1 - SmoothStep(2, 14, d)) * 0.8f + std::max(0.0f, noise - 0.25f) * 1.5f;
            float sand = 0;
            if (chunk == w.ferry.chunk)
                sand = 1 - SmoothStep(w.ferry.waterLevel + 1, w.ferry.waterLevel + 6, h);
            // The floor of 0.05 keeps some grass everywhere and keeps the sum above zero for the
            // division below, even where rock, dirt and sand together exceed 1.
            float grass = std::max(0.05f, 1.0f - rock - dirt - sand);
            float sum = grass + dirt + rock + sand;
            uint8_t* p = &f.weights[(static_cast<size_t>(j) * a + i) * 4];
            float v[4] = {grass, dirt, rock, sand};
            // Dirt, rock and sand are rounded to bytes first and grass takes what is left, so
            // rounding does not disturb the total of 255. On flat ground beside a road with no
            // noise patch, dirt 0.8 becomes 204 and grass gets 51. The max stops a negative
            // remainder from wrapping round in the byte.
            int total = 0;
            for (int k = 1; k < 4; ++k)
                total += p[k] = static_cast<uint8_t>(std::clamp(v[k] / sum, 0.0f, 1.0f) * 255 + 0.5f);
            p[0] = static_cast<uint8_t>(std::max(0, 255 - total));
        }
    return f;
}

// Builds the mesh in world coordinates, so the scene places it at the origin. Chunk numbers start
// at 1, hence the index chunk - 1. Each kind of surface gets its own node, marked as casting no
// shadow.
Model BuildChunkRoads(const WorldModel& w, int chunk) {
    Model m("Roads " + std::to_string(chunk));
    const Chunk& ch = w.chunks[static_cast<size_t>(chunk - 1)];
    const City& city = w.CityInChunk(chunk);
    int hwMat = m.Mat(pal::Textured("Asphalt_highway", "textures/asphalt_highway.png", 0.9f));
    int stMat = m.Mat(pal::Textured("Asphalt_street", "textures/asphalt_street.png", 0.9f));
    int edge = m.Mat(pal::Solid("Shoulder", 0.42f, 0.4f, 0.36f, 0.95f));
    int concrete = m.Mat(pal::Solid("Concrete", 0.62f, 0.61f, 0.58f, 0.9f));
    float x0 = ch.xMin - WorldModel::kOverhang, x1 = ch.xMax + WorldModel::kOverhang;
    // Surfaces lying on the ground shade nothing a player sees: kept out of the sun's shadow map,
    // which they would otherwise fill (the highway runs the whole chunk).
    auto GroundSurface = [](Model& mb, const char* name) {
        const int node = mb.Add(name, 0);
        mb.node(node).extras = {{"castShadows", false}};
        return node;
    };
    // Lays a flat carriageway and, on each side, a shoulder 1.4 wide that falls 0.6, so the road's
    // edge runs down into the ground. All three cross sections list their points from low to high
    // x.
    auto loft = [&](MeshBuilder& b, const std::vector<vec3>& pts, float hw, int mat, float along) {
        b.Loft(pts, {{-hw, 0}, {hw, 0}}, mat, false, along);
        std::vector<vec2> right = {{hw, 0}, {hw + 1.4f, -0.6f}}, left = {{-hw - 1.4f, -0.6f}, {-hw, 0}};
        b.Loft(pts, right, edge, false, 0.1f);
        b.Loft(pts, left, edge, false, 0.1f);
    };
    MeshBuilder& hwb = m.Mesh(GroundSurface(m, "Highway"));
    // Keeps the highway points up to 25 m beyond the chunk's overhang, so the strip is not cut
    // short between two points. A road with fewer than two points in that range cannot form a
    // strip and is skipped.
    for (const Road& r : w.roads) {
        if (r.kind != "highway") continue;
        std::vector<vec3> pts;
        for (const vec3& p : r.points)
            if (p.x >= x0 - 25 && p.x <= x1 + 25) pts.push_back(p);
        if (pts.size() >= 2) loft(hwb, pts, r.HalfWidth(), hwMat, 1.0f / 36.0f);
    }
    MeshBuilder& stb = m.Mesh(GroundSurface(m, "Streets"));
    float cx = city.centre.x, hz = city.centre.z, hy = city.centre.y;
    const float hwHalf = 8.0f, stHalf = 4.5f;
    for (float s : {-1.0f, 1.0f}) {
        std::vector<vec3> pts;
        // Starting 0.1 inside the highway's edge leaves no gap at the junction. The 25 m step
        // takes d from 7.9 to 282.9, the last value not above 300.
        for (float d = hwHalf - 0.1f; d <= 300.0f; d += 25.0f) pts.push_back({cx, hy + 0.02f, hz + s * d});
        // The arm towards -z is built outwards and then reversed, so both arms run towards +z and
        // the same cross section fits both.
        if (s < 0) std::reverse(pts.begin(), pts.end());
        loft(stb, pts, stHalf, stMat, 1.0f / 24.0f);
    }
    // The side street leaves the main street 150 m from the highway, towards +x only.
    // BuildChunkScene repeats this offset when it lines the street with houses, so change both
    // together.
    float sz = hz + 150;
    {
        std::vector<vec3> pts;
        for (float d = stHalf - 0.1f; d <= 250.0f; d += 25.0f) pts.push_back({cx + d, hy + 0.02f, sz});
        loft(stb, pts, stHalf, stMat, 1.0f / 24.0f);
    }
    // Parking lanes, kerbs and sidewalks along both streets, capped where they stop.
    int parking = m.Mat(pal::Solid("ParkingLane", 0.24f, 0.24f, 0.25f, 0.9f));
    int paving = m.Mat(pal::Textured("Sidewalk", "textures/paving.png", 0.85f));
    MeshBuilder& sw = m.Mesh(GroundSurface(m, "Sidewalks"));
    for (const StreetSide& side : city.sides) {
        std::vector<vec3> pts;
        // Splits the side into equal pieces of at most 25 m: 60 m gives 3 pieces of 20. The
        // minimum of 1 avoids dividing by zero when both ends coincide.
        int steps = std::max(1, static_cast<int>(std::ceil(glm::distance(side.from, side.to) / 25.0f)));
        for (int i = 0; i <= steps; ++i)
            pts.push_back(glm::mix(side.from, side.to, static_cast<float>(i) / steps) + vec3(0, 0.02f, 0));
        // Sections are written for the positive side. For the other side, negating x alone would
        // also turn the point order round, so the list is reversed to keep x ascending: {u1, u2}
        // becomes {-u2, -u1}.
        auto mirrored = [&](std::vector<vec2> sec) {
            if (side.side > 0) return sec;
            for (vec2& p : sec) p.x = -p.x;
            std::reverse(sec.begin(), sec.end());
            return sec;
        };
        const float u0 = StreetSide::kParkFrom, u1 = StreetSide::kKerb, u2 = StreetSide::kWalkTo;
        sw.Loft(pts, mirrored({{u0, 0.005f}, {u1, 0.005f}}), parking, false, 0.1f);
        // The section rises up the kerb face from 0.005 to 0.15, crosses the walk to kWalkTo, then
        // slopes down to -0.6 over another 0.8 so the outer edge is buried in the ground.
        std::vector<vec2> walk = mirrored({{u1, 0.005f}, {u1, 0.15f}, {u2, 0.15f}, {u2 + 0.8f, -0.6f}});
        sw.Loft(pts, walk, paving, false, 1.0f / 5.8f);
        const vec3 f = side.Along(), r = side.Right();
        for (int end = 0; end < 2; ++end) {
            vec3 at = end ? pts.back() : pts.front();
            std::vector<vec3> cap;
            for (vec2 p : walk) cap.push_back(at + r * p.x + vec3(0, p.y, 0));
            cap.push_back(at + r * walk.front().x + vec3(0, -0.6f, 0));
            sw.AddOriented(cap, end ? f : -f, paving);
        }
    }
    // Aprons from the highway's kerb to the terminal bay, the fuel station and the cargo yard.
    MeshBuilder& ap = m.Mesh(GroundSurface(m, "Aprons"));
    // A level slab at the road height of its middle x, raised 0.03 to lie above the road surface.
    // Callers start it 0.3 inside the highway's edge so that the two overlap.
    auto apron = [&](float xa, float xb, float za, float zb) {
        float y = WorldModel::RoadHeight((xa + xb) * 0.5f) + 0.03f;
        ap.AddQuad({xa, y, za}, {xa, y, zb}, {xb, y, zb}, {xb, y, za}, concrete);
    };
    float stopX = city.stop.position.x;
    apron(stopX - 30, stopX + 30, WorldModel::HighwayZ(stopX) + hwHalf - 0.3f,
          WorldModel::HighwayZ(stopX) + 12.5f);
    for (const Place& f : w.fuelStations)
        if (f.chunk == chunk)
            apron(f.position.x - 15, f.position.x + 15, WorldModel::HighwayZ(f.position.x) + hwHalf - 0.3f,
                  f.position.z + 6);
    for (const Place& g : w.cargoPlaces)
        if (g.chunk == chunk)
            apron(g.position.x - 14, g.position.x + 14, WorldModel::HighwayZ(g.position.x) + hwHalf - 0.3f,
                  g.position.z + 8);
    return m;
}

// Two level sheets around the origin. The forecourt lies 3 cm above the lawn so that the two do
// not flicker where they overlap.
Model ShowroomGround() {
    Model m("Showroom Ground");
    int grass = m.Mat(pal::Textured("Lawn", "textures/ground_grass.png", 0.95f));
    int paving = m.Mat(pal::Textured("Forecourt", "textures/asphalt_street.png", 0.9f));
    MeshBuilder& g = m.Mesh(m.Add("Lawn", 0));
    g.SetUv({UvMode::Box, 0.1f});
    g.AddQuad({-150, -0.02f, -150}, {-150, -0.02f, 150}, {150, -0.02f, 150}, {150, -0.02f, -150}, grass);
    MeshBuilder& p = m.Mesh(m.Add("Forecourt", 0));
    p.SetUv({UvMode::Box, 0.06f});
    p.AddQuad({-30, 0.01f, -20}, {-30, 0.01f, 25}, {30, 0.01f, 25}, {30, 0.01f, -20}, paving);
    return m;
}

namespace {

// Returns a model without meshes when the chunk has neither the ferry nor the railway.
// ChunkHasExtras repeats these two conditions.
Model BuildChunkExtras(const WorldModel& w, int chunk) {
    Model m("Extras " + std::to_string(chunk));
    if (chunk == w.ferry.chunk) {
        MaterialDef water = pal::Textured("Water", "textures/water.png", 0.1f);
        water.color = {0.8f, 0.9f, 1.0f, 0.9f};
        int wm = m.Mat(water);
        MeshBuilder& b = m.Mesh(m.Add("Water", 0));
        b.SetUv({UvMode::Box, 0.05f});
        // The sheet reaches 90 m past both shores and 2500 m each way in z. The Deep Water box in
        // BuildChunkScene covers the same area, so the two must be changed together.
        float y = w.ferry.waterLevel, xa = w.ferry.waterX0 - 90, xb = w.ferry.waterX1 + 90;
        b.AddQuad({xa, y, -2500}, {xa, y, 2500}, {xb, y, 2500}, {xb, y, -2500}, wm);
        int pier = m.Mat(pal::Solid("Pier", 0.5f, 0.48f, 0.45f, 0.9f));
        MeshBuilder& d = m.Mesh(m.Add("Docks", 0));
        // Each quay carries the last 40 m of the highway out to its end, where the ground has
        // already dipped under the water, and stands on the water bed.
        const float bed = w.ferry.waterLevel - 8.5f;
        for (const Place* p : {&w.ferry.westDock, &w.ferry.eastDock}) {
            // s points from the land towards the water, +1 at the west dock and -1 at the east.
            // The box runs from 40 behind the dock to 4 beyond it, 44 in all. Its top takes the
            // lowest of three road heights less 0.05, so that the road stays above it.
            float s = p == &w.ferry.westDock ? 1.0f : -1.0f;
            float inland = p->position.x - s * 40, outer = p->position.x + s * 4;
            float top = std::min({WorldModel::RoadHeight(inland), WorldModel::RoadHeight(p->position.x),
                                  WorldModel::RoadHeight(outer)}) -
                        0.05f;
            d.AddBox({(inland + outer) * 0.5f, (top + bed) * 0.5f, p->position.z}, {40 + 4, top - bed, 24},
                     pier, 0.1f);
        }
    }
    if (chunk == w.rail.chunk) {
        int ballast = m.Mat(pal::Textured("Rails", "textures/rails.png", 0.8f));
        MeshBuilder& b = m.Mesh(m.Add("Railway", 0));
        b.Loft(w.rail.railway, {{-1.6f, 0.0f}, {1.6f, 0.0f}}, ballast, false, 1.0f / 3.2f);
        std::vector<vec3> raised = w.rail.railway;
        for (auto& p : raised) p.y += 0.06f;
        int bed = m.Mat(pal::Solid("Ballast", 0.45f, 0.42f, 0.4f, 1.0f));
        b.Loft(w.rail.railway, {{1.6f, 0.0f}, {2.6f, -0.35f}}, bed, false, 0.1f);
        b.Loft(w.rail.railway, {{-2.6f, -0.35f}, {-1.6f, 0.0f}}, bed, false, 0.1f);
    }
    return m;
}

}  // namespace

bool WriteChunkExtras(const WorldModel& w, int chunk, const std::string& full) {
    return BuildChunkExtras(w, chunk).WriteGlb(full);
}
// BuildChunkScene places the extras model only when this is true. Any new kind of extra needs its
// condition added here as well as in BuildChunkExtras, or it will never appear in the scene.
bool ChunkHasExtras(const WorldModel& w, int chunk) {
    return chunk == w.ferry.chunk || chunk == w.rail.chunk;
}

void BuildChunkScene(SceneKit& k, const WorldModel& w, int chunk) {
    const Chunk& ch = w.chunks[static_cast<size_t>(chunk - 1)];
    const City& city = w.CityInChunk(chunk);
    const std::string name = ch.scene;
    k.Begin(name);
    // One generator serves the buildings, then the parked cars, then the plants, in that order.
    // Adding or removing a single draw changes everything random that follows it in the chunk.
    Rng rng(static_cast<uint32_t>(chunk) * 7919u);
    // BakeChunkTerrain samples the same function, so props meet the terrain to within its grid
    // spacing and height clamp.
    auto ground = [&](float x, float z) { return Ground(w, chunk, x, z); };
    // Props that stay put for good: the game may draw them merged with their neighbours.
    auto fixed = [](GameObject* go) {
        go->AddComponent<StaticGeometry>();
        return go;
    };

    // ---- ground
    GameObject* terrain = k.Obj("Terrain", nullptr, ChunkGround::Origin(chunk));
    auto* ct = terrain->AddComponent<ChunkTerrain>();
    ct->heightmap = "terrain/" + name + ".bin";
    // The order must match the four weights baked per cell by BakeChunkTerrain; swapping two names
    // would paint the wrong texture.
    const char* layers[] = {"grass", "dirt", "rock", "sand"};
    const float tiles[] = {14, 10, 24, 9};
    for (int i = 0; i < 4; ++i) {
        TerrainLayer l;
        l.diffuseTexture = k.Load<Texture2D>(std::string("textures/ground_") + layers[i] + ".png");
        l.normalMapTexture = k.Load<Texture2D>(std::string("textures/ground_") + layers[i] + "_normal.png");
        l.tileSize = {tiles[i], tiles[i]};
        ct->layers.push_back(l);
    }
    terrain->AddComponent<Terrain>()->heightmapPixelError = 2;  // coarse far patches must not cover the road
    terrain->AddComponent<TerrainCollider>();
    terrain->AddComponent<SoftGround>();  // grass, dirt and sand: off the road the bus slows
    // The ground's edges are walls nobody sees: without the continue button pressed at a sensor,
    // or past the last road end, a vehicle stops here instead of driving off the ground.
    {
        const vec3 o = ChunkGround::Origin(chunk);
        // The walls stand just outside the ground, in coordinates relative to its corner. They
        // reach from -100 to kHeight + 200, and each is 2 * t longer than the ground so that the
        // corners are closed.
        const float s = ChunkGround::kSize, t = 10, h = ChunkGround::kHeight + 300, cy = h * 0.5f - 100;
        GameObject* edge = k.Obj("World Edge", nullptr, o);
        struct Wall {
            const char* name;
            vec3 centre, size;
        } walls[] = {{"West", {-t * 0.5f, cy, s * 0.5f}, {t, h, s + 2 * t}},
                     {"East", {s + t * 0.5f, cy, s * 0.5f}, {t, h, s + 2 * t}},
                     {"South", {s * 0.5f, cy, -t * 0.5f}, {s + 2 * t, h, t}},
                     {"North", {s * 0.5f, cy, s + t * 0.5f}, {s + 2 * t, h, t}}};
        for (const Wall& wall : walls) k.Box(k.Obj(wall.name, edge, wall.centre), vec3(0), wall.size);
    }
    k.ModelAt(ChunkModel(chunk, false), nullptr, vec3(0), 0, "Roads", true);
    if (ChunkHasExtras(w, chunk)) k.ModelAt(ChunkModel(chunk, true), nullptr, vec3(0), 0, "Water and Rails");

    auto hwPoint = [&](float x, float dz = 0) {
        return vec3(x, WorldModel::RoadHeight(x), WorldModel::HighwayZ(x) + dz);
    };
    auto hwYaw = [&](float x, bool east) {
        // Takes the road's direction from two points 1 m either side of x. With a dz/dx of 0.1 the
        // eastbound yaw is about 84.3 and the westbound one 264.3.
        float dzdx = (WorldModel::HighwayZ(x + 1) - WorldModel::HighwayZ(x - 1)) * 0.5f;
        float yaw = 90.0f - std::atan(dzdx) * 57.29578f;  // yaw 90 faces +x; +z turns it left
        return east ? yaw : yaw + 180.0f;
    };

    // ---- the chunk data object: crane point, four entry points, cinematic camera parent
    GameObject* data = k.Obj(name + " Data");
    {
        vec3 crane = city.stop.position;
        k.Obj("Crane", data, crane + vec3(-30, 0.3f, 0), hwYaw(crane.x - 30, true));
        // Entry points lie on the centre line; the entry table's z offset picks the lane for
        // either traffic side (+z for eastbound when traffic keeps left).
        float west = ch.xMin + 60, east = ch.xMax - 60;
        // Teleport1 and Teleport2 are where vehicles from the neighbouring chunks arrive. They lie
        // 60 m inside the chunk while the sensors are centred 5 m inside, so an arriving vehicle
        // is well clear of the sensor that leads back.
        k.Obj("Teleport1", data, hwPoint(west) + vec3(0, 0.3f, 0), hwYaw(west, true));
        k.Obj("Teleport2", data, hwPoint(east) + vec3(0, 0.3f, 0), hwYaw(east, false));
        k.Obj("Teleport3", data, hwPoint(west + 30) + vec3(0, 0.3f, 0), hwYaw(west + 30, true));
        k.Obj("Teleport4", data, hwPoint(east - 30) + vec3(0, 0.3f, 0), hwYaw(east - 30, false));
        GameObject* cine = k.Obj("CinematicParent", data);
        vec3 c = city.centre;
        vec3 views[] = {{c.x - 60, c.y + 14, c.z + 40},
                        {c.x + 120, c.y + 6, c.z - 25},
                        {c.x + 40, c.y + 30, c.z + 80},
                        {c.x - 200, c.y + 4, c.z - 18}};
        for (int i = 0; i < 4; ++i) {
            vec3 d = c - views[i];
            k.Obj("CameraPoint" + std::to_string(i + 1), cine, views[i], std::atan2(d.x, d.z) * 57.29578f);
        }
    }

    // ---- sensors at the highway ends (only towards chunks that exist)
    GameObject* sensors = k.Obj("Sensors");
    auto sensor = [&](const std::string& nm, float x, bool before, int id) {
        GameObject* s =
            k.Zone(nm, "Sensor", sensors, hwPoint(x) - vec3(0, 1, 0), hwYaw(x, true), {10, 10, 34});
        auto* sl = s->AddComponent<SceneLoader>();
        sl->before = before;
        sl->sensorID = id;
    };
    // East: to chunk N + 1, arriving at its Teleport1 heading east (id 2). West: to N - 1,
    // arriving at its Teleport2 heading west (id 1).
    if (chunk < WorldModel::kChunks) sensor("Sensor East", ch.xMax - 5, false, 2);
    if (chunk > 1) sensor("Sensor West", ch.xMin + 5, true, 1);

    // ---- the groups ContentManager switches on
    GameObject* pembatas = k.Obj("Pembatas");
    GameObject* cinematic = k.Obj("Cinematic");
    GameObject* traffic = k.Obj("Traffic");
    GameObject* gps = k.Obj("GPS");
    // The groups start switched off, while the ContentManager sits on an object of its own outside
    // them and so stays active to switch them on.
    for (GameObject* g : {pembatas, cinematic, traffic, gps}) g->SetActive(false);
    auto* cm = k.Obj("ContentManager")->AddComponent<ContentManager>();
    cm->Pembatas = pembatas, cm->Cinematic = cinematic, cm->Traffic = traffic, cm->GPS = gps;
    // Guardrails where the highway runs through open country, both sides.
    for (float start : {ch.xMin + 400, ch.xMin + 2600}) {
        // Drops a run that starts less than 500 m before the water. A run is 320 m long, so one
        // that is kept ends at least 180 m short of it.
        if (chunk == w.ferry.chunk && start > w.ferry.waterX0 - 500 - 0) continue;
        for (float x = start; x < start + 320; x += 8)
            for (float s : {-1.0f, 1.0f})
                // rails along the road, posts on the outer side
                fixed(k.ModelAt("models/scenery/guardrail.glb", pembatas, hwPoint(x, s * 9.6f),
                                hwYaw(x, true) + (s > 0 ? 180.0f : 0.0f), "Guardrail"));
    }
    // World ends: a barrier across the road.
    if (chunk == 1 || chunk == WorldModel::kChunks) {
        float x = chunk == 1 ? ch.xMin - WorldModel::kOverhang + 20 : ch.xMax + WorldModel::kOverhang - 20;
        GameObject* end = k.Obj("Road End", pembatas, hwPoint(x), hwYaw(x, true));
        k.Box(end, {0, 1, 0}, {24, 2, 1});  // across the road
        // Three rails at -8, 0 and 8, turned across the road, to match the 24 m wide box that does
        // the blocking.
        for (float across = -8; across <= 8; across += 8)
            fixed(k.ModelAt("models/scenery/guardrail.glb", end, {across, 0, 0}, 90, "Guardrail"));
    }

    // ---- the city
    GameObject* cityRoot = k.Obj("City " + city.name);
    k.Obj("City Ambience", cityRoot, city.centre)
        ->AddComponent<CityAmbienceZone>();  // the bustle heard near it
    float cx = city.centre.x, hz = city.centre.z;
    // terminal and stop
    const CityLook& look = CityLookOf(city.number);
    GameObject* terminalObj =
        fixed(k.ModelAt("models/scenery/" + TerminalModel(city.number) + ".glb", cityRoot,
                        city.terminal.position, 180, "Terminal " + city.name));
    for (const HallBlock& hb : HallBlocks(look.hall))  // (the model's x is the game's mirrored)
        k.Box(terminalObj, {-hb.centre.x, hb.centre.y, hb.centre.z}, hb.size);
    // Puts the city's name on the given material of a model, with the city's board colour behind
    // the letters. The terminal and name-board landmarks share it.
    auto nameOn = [&](GameObject* go, const char* material) {
        auto* st = go->AddComponent<SignText>();
        st->text = city.name;
        st->faceMaterial = material;
        st->backColor = {look.board.r, look.board.g, look.board.b, 1};
    };
    nameOn(terminalObj, kTerminalBoardMaterial);
    // The landmark stands back from the highway on the far side from the terminal, west of the
    // main street, where it shows above the roofs from either approach.
    {
        const float lx = cx - 130, lz = hz - 75;
        GameObject* mark = fixed(k.ModelAt("models/scenery/" + LandmarkModel(city.number) + ".glb", cityRoot,
                                           {lx, ground(lx, lz), lz}, 0, "Landmark " + city.name));
        if (auto box = ColliderOf(LandmarkModel(city.number))) k.Box(mark, box->first, box->second);
        if (look.landmark == Landmark::NameBoard) nameOn(mark, kLandmarkBoardMaterial);
    }
    // The stop's passengers and their zone come with the game scene's stop at the origin only.
    fixed(k.ModelAt("models/scenery/sign_stop.glb", cityRoot, city.stop.position + vec3(14, 0, 3.2f), 180,
                    "Stop Sign"));
    // buildings along both streets, facing them
    auto place = [&](vec3 p, float yaw, bool downtown) {
        // Lots too close to a road stay empty. The test comes before the random draw, so a skipped
        // lot uses up no number.
        if (w.DistanceToRoad(p.x, p.z) < 4) return;
        const std::vector<std::string>& kinds = downtown ? look.offices : look.houses;
        const std::string& kind = kinds[static_cast<size_t>(rng.Int(static_cast<int>(kinds.size())))];
        GameObject* b = fixed(
            k.ModelAt("models/scenery/" + kind + ".glb", cityRoot, {p.x, ground(p.x, p.z), p.z}, yaw, kind));
        if (auto box = ColliderOf(kind)) k.Box(b, box->first, box->second);
    };
    for (float d = 24; d < 290; d += 26) {
        for (float s : {-1.0f, 1.0f}) {
            float z = hz + s * d;
            // Along the main street, lots nearer the highway than look.downtown get offices and
            // the rest get houses. The side street below has houses only.
            bool downtown = d < look.downtown;
            place({cx - 20, 0, z}, 90, downtown);   // west side of the main street faces east
            place({cx + 20, 0, z}, 270, downtown);  // east side faces west
        }
    }
    const float sz = hz + 150;
    for (float d = 30; d < 240; d += 24) {
        place({cx + d, 0, sz + 17}, 180, false);
        place({cx + d, 0, sz - 17}, 0, false);
    }
    // Street lamps on the sidewalks, their heads over the parking lanes, and cars parked
    // along both streets in the travel direction of their side (traffic keeps left).
    GameObject* parked = k.Obj("Parked Cars", cityRoot);
    const float lampAt = StreetSide::kKerb + 0.6f;
    for (const StreetSide& side : city.sides) {
        const vec3 f = side.Along(), r = side.Right();
        float len = glm::distance(side.from, side.to), fwdYaw = std::atan2(f.x, f.z) * 57.29578f;
        float lampYaw = fwdYaw + (side.side > 0 ? -90.0f : 90.0f);  // the arm reaches back over the road
        // Lamps stand 40 m apart, starting at 10 m on one side and 30 m on the other, which
        // offsets the two rows by half a spacing.
        for (float d = side.side > 0 ? 10.0f : 30.0f; d < len - 5; d += 40)
            AddLampLight(
                k, fixed(k.ModelAt("models/scenery/street_lamp.glb", cityRoot,
                                   side.from + f * d + r * (side.side * lampAt), lampYaw, "Street Lamp")));
        // A bus shelter on the long sides, between two lamps, with a bay kept clear before it.
        float bay0 = -1, bay1 = -1;
        // The shelter falls midway between lamps: 110 lies between those at 90 and 130, and 90
        // between those at 70 and 110. On shorter sides the bay stays at -1, which no parking
        // position can be below, so it has no effect.
        if (len > 250) {
            float at = side.side > 0 ? 110.0f : 90.0f;
            vec3 toRoad = r * static_cast<float>(-side.side);
            fixed(k.ModelAt("models/scenery/bus_stop.glb", cityRoot,
                            side.from + f * at + r * (side.side * 9.6f) + vec3(0, 0.17f, 0),
                            std::atan2(toRoad.x, toRoad.z) * 57.29578f, "Bus Shelter"));
            bay0 = at - 8, bay1 = at + 8;
        }
        float carYaw = side.side > 0 ? fwdYaw + 180 : fwdYaw;
        // Walks along the kerb, where d is the rear or front edge of the next free space. About a
        // third of the turns leave a gap of 6 to 14 m instead of a car, and the last 12 m are kept
        // clear.
        for (float d = 14; d < len - 12;) {
            if (rng.Unit() < 0.35f) {
                d += rng.Range(6, 14);
                continue;
            }
            const int kind = kParkedKinds[rng.Int(static_cast<int>(std::size(kParkedKinds)))];
            const TrafficCarBlueprint& c = TrafficCarBlueprints()[static_cast<size_t>(kind)];
            if (d + c.length > len - 12) break;
            // A car that would reach into the bay is dropped and parking resumes behind it. With
            // the bay at 102 to 118, a 4.5 m car at d = 100 would end at 104.5, so d jumps to 118
            // and a new kind is drawn.
            if (d < bay1 && d + c.length > bay0) {
                d = bay1;
                continue;
            }
            vec3 p = side.from + f * (d + c.length * 0.5f) + r * (side.side * StreetSide::kParkAt);
            std::string car = "Car" + std::to_string(kind + 1);
            GameObject* g = fixed(k.ModelAt("models/traffic/" + car + ".glb", parked, p + vec3(0, 0.02f, 0),
                                            carYaw + rng.Range(-2, 2), car));
            if (auto box = ColliderOf(car)) k.Box(g, box->first, box->second);
            d += c.length + rng.Range(0.8f, 2.5f);
        }
    }
    // the junctions' lights, in the traffic group
    BuildJunctions(k, w, chunk, traffic);
    // city signs at both approaches, on the kerb side
    auto* cityMgr = k.Obj("CityManager", cityRoot)->AddComponent<CityManager>();
    // The first sign stands 420 m west of the centre at +11 and fills label1, the second 420 m
    // east at -11 and fills label2. Those are the left-hand kerbs for traffic entering the city.
    for (int i = 0; i < 2; ++i) {
        float x = cx + (i == 0 ? -420.0f : 420.0f);
        GameObject* sign =
            k.ModelAt("models/scenery/sign_city.glb", cityRoot, hwPoint(x, i == 0 ? 11.0f : -11.0f),
                      hwYaw(x, i != 0) + 180, "City Sign");
        auto* st = sign->AddComponent<SignText>();
        st->text = city.name;
        (i == 0 ? cityMgr->label1 : cityMgr->label2) = st;
    }

    // ---- fuel stations and cargo places
    for (const Place& f : w.fuelStations) {
        if (f.chunk != chunk) continue;
        GameObject* st =
            fixed(k.ModelAt("models/scenery/fuel_station.glb", nullptr, f.position, 180, f.name));
        k.Zone("POM", "POM", st, {0, 0, 0}, 0, {16, 3, 10});
        fixed(k.ModelAt("models/scenery/sign_fuel.glb", nullptr, hwPoint(f.position.x - 260, 10.5f),
                        hwYaw(f.position.x, true) + 180, "Fuel Sign"));
    }
    for (const Place& g : w.cargoPlaces) {
        if (g.chunk != chunk) continue;
        GameObject* yard = k.Obj(g.name, nullptr, g.position, 180);
        k.Zone("Pickup", "Pickup", yard, {0, 0, 0}, 0, {14, 4, 10});
        // Stacks two layers of three. The integer division picks the layer, so crate 4 is at x =
        // -9 + 1.4 = -7.6 and y = 1.
        for (int i = 0; i < 6; ++i)
            k.ModelAt("models/scenery/cargo_crate.glb", yard, {-9.0f + (i % 3) * 1.4f, (i / 3) * 1.0f, -6.5f},
                      0, "Crate");
    }

    // ---- ferry and rail crossing
    if (chunk == w.ferry.chunk) BuildFerries(k, w);
    if (chunk == w.rail.chunk) BuildRailCrossing(k, w);
    if (chunk == w.ferry.chunk) {
        // The water between the quays is too deep to drive: a vehicle in it is put back on the road.
        const FerrySite& f = w.ferry;
        const float xa = f.waterX0 - 90, xb = f.waterX1 + 90;
        k.Obj("Deep Water", nullptr, {(xa + xb) * 0.5f, f.waterLevel, 0})->AddComponent<DeepWater>()->size = {
            xb - xa, 0, 5000};
    }

    // ---- trees, bushes and animals over open ground
    GameObject* nature = k.Obj("Nature");
    int placed = 0;
    // Rejected spots count as tries, so the loop ends after 6000 even if the open land cannot take
    // 1400 plants.
    for (int tries = 0; tries < 6000 && placed < 1400; ++tries) {
        float x = rng.Range(ch.xMin - 300, ch.xMax + 300), z = rng.Range(-900, 900);
        float d = w.DistanceToRoad(x, z);
        if (d < 10) continue;
        // Near the city, plants must keep 40 m from the roads instead of 10, which leaves the
        // strips along the streets free for buildings.
        if (std::abs(x - cx) < 330 && std::abs(z - hz) < 330 && d < 40) continue;
        if (chunk == w.ferry.chunk && x > w.ferry.waterX0 - 80 && x < w.ferry.waterX1 + 80) continue;
        if (chunk == w.rail.chunk && DistanceToPolyline(w.rail.railway, x, z) < 12) continue;
        float y = ground(x, z);
        bool bush = rng.Unit() < 0.3f;
        std::string kind =
            bush ? "bush_" + std::to_string(1 + rng.Int(3)) : "tree_" + std::to_string(1 + rng.Int(4));
        // Sinking the plant by 0.1 hides the gap that would show under its downhill side on a
        // slope.
        k.ModelAt("models/scenery/" + kind + ".glb", nature, {x, y - 0.1f, z}, rng.Range(0, 360), kind);
        ++placed;
    }
    // people, cyclists, herds and flags
    AddChunkLife(k, w, chunk, ground);
    // Must stay last, after everything has been added to the kit since Begin.
    k.Save("scenes/" + name + ".scene.json", false);
}

}  // namespace ew::content
