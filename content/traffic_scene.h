#pragma once
// The traffic and guidance content of the game scene: the twenty traffic car templates, their
// pools, a TrafficManager per road in each of the three density groups, the road graph over the
// whole world and the GPS line.
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "world_model.h"

namespace ew {
class GameManager;
}

namespace ew::content {

class SceneKit;

// Lane offsets that put the traffic on the highway's painted lanes (lanes are 3.5 m wide).
struct TrafficLanes {
    static constexpr float kHighwayTwoWay = 1.75f;  // numberOfWays 2: the inner lane each way
    static constexpr float kHighwayFourWay = 2.0f;  // numberOfWays 4: 2.0 and 5.0 m for 1.75 and 5.25
    static constexpr float kStreet = 1.75f;
    static constexpr float kMarkerLift = 0.1f;  // m above the road surface
};

constexpr int kTrafficLayer = 15;
constexpr int kRedLightLayer = 14;  // seen by the drivers' look-ahead, not by the horns

std::vector<std::string> TrafficTemplatePaths();
// Writes the templates "templates/traffic/Car1.json" ... and returns them, Car1 first.
std::vector<GameObject*> BuildTrafficCarTemplates(SceneKit& k);
// Adds the pools, the density groups, the road graph and the GPS to the scene being built.
void BuildPlayTraffic(SceneKit& k, const WorldModel& w, GameManager& gm,
                      const std::vector<GameObject*>& cars);

// The directed lanes of the road graph: where a GPS route can run.
struct GraphLane {
    int road = 0;
    bool forward = true;  // along the road's points
    std::vector<glm::vec3> nodes;
};
std::vector<GraphLane> RoadGraphLanes(const WorldModel& w);

}  // namespace ew::content
