#pragma once
// The world every scene is built from: eight chunks of 4000 m along x (chunk N spans
// ((N - 1) * 4000, N * 4000]), one city each, the highway that joins them, city streets with
// junctions, stops, fuel stations, cargo places, the ferry site and the rail crossing.
// Deterministic: the same model on every run.
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "world/perlin_noise.h"

namespace ew::content {

using glm::vec3;

struct Road {
    int id = 0;
    std::string name;
    std::string kind;  // "highway", "street", "ferry"
    int lanesEachWay = 1;
    float laneWidth = 3.5f;                                              // m
    std::vector<vec3> points;                                            // centre line, on the road surface
    float HalfWidth() const { return lanesEachWay * laneWidth + 1.0f; }  // with shoulders
};

struct Junction {
    int id = 0;
    std::string kind;  // "four-way", "three-way"
    vec3 position{0};
    std::vector<int> roads;
    int chunk = 0;
};

// A marker on the ground: stops, fuel stations, cargo places, spawn points.
struct Place {
    std::string name;
    vec3 position{0};
    float yaw = 0;  // degrees, 0 = +z, 90 = +x
    int chunk = 0;
};

// One side of a city street from `from` to `to` (the carriageway's centre line): a parking
// lane, then a raised sidewalk. `side` +1 is the right of the from→to direction, -1 the left;
// offsets across are measured from the centre line.
struct StreetSide {
    static constexpr float kParkFrom = 4.5f, kKerb = 7.0f, kWalkTo = 11.5f;  // m
    static constexpr float kParkAt = (kParkFrom + kKerb) * 0.5f;             // a parked car's centre
    vec3 from{0}, to{0};
    int side = 1;
    vec3 Along() const { return glm::normalize(to - from); }
    vec3 Right() const {  // of the from→to direction; `side` +1 lies this way
        vec3 f = Along();
        return vec3(f.z, 0, -f.x);
    }
};

struct City {
    int number = 0;    // 1..8
    std::string word;  // "Satu" ... "Delapan"
    std::string name;  // display name
    vec3 centre{0};
    Place stop;                     // the terminal's stop; Spawn<N> stands here
    Place terminal;                 // the terminal building
    std::vector<StreetSide> sides;  // parking lanes and sidewalks of its streets
    int chunk = 0;
};

struct FerrySite {
    int chunk = 0;
    float waterX0 = 0, waterX1 = 0;  // the crossing, west and east shore
    float waterLevel = 0;            // m
    Place westDock, eastDock;
    int route = 0;  // road id of the ferry route
};

struct RailCrossing {
    int chunk = 0;
    vec3 position{0};
    std::vector<vec3> railway;
    Place barrierNorth, barrierSouth;
};

struct Chunk {
    int number = 0;
    std::string scene;  // "Terrain N"
    float xMin = 0, xMax = 0;
    int city = 0;
};

class WorldModel {
public:
    static constexpr float kChunkWidth = 4000;  // m
    static constexpr int kChunks = 8;
    static constexpr float kOverhang = 500;  // m of road and ground past each world edge

    static WorldModel Build();
    static int ChunkOf(float x);  // ceiling of x / 4000

    std::vector<Chunk> chunks;
    std::vector<City> cities;
    std::vector<Road> roads;
    std::vector<Junction> junctions;
    std::vector<Place> fuelStations, cargoPlaces;
    FerrySite ferry;
    RailCrossing rail;

    const Road* FindRoad(int id) const;
    const City& CityInChunk(int chunk) const;
    // The highway's centre line z and surface height at x (both sides of the ferry gap).
    static float HighwayZ(float x);
    static float RoadHeight(float x);
    // Ground height: fractal noise, flattened to the road surface near every road, dipped
    // under the water at the ferry crossing.
    float GroundHeight(float x, float z) const;
    float DistanceToRoad(float x, float z, float* roadY = nullptr) const;

    nlohmann::json ToJson() const;

private:
    PerlinNoise ground_{3}, mountain_{5};
};

}  // namespace ew::content
