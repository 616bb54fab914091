#pragma once
// The signalled junctions of a chunk's city, in the chunk's traffic group: one set for traffic
// keeping left and one for traffic keeping right, each with its own lights on the kerb side and
// red-light bodies across the approach lanes; a TrafficLightManager picks the set.
#include "platform/core/game_object.h"
#include "world_model.h"

namespace ew::content {

class SceneKit;

struct JunctionApproach {
    vec3 stop;     // the middle of the stop line, on the road surface
    vec3 travel;   // unit direction of the approaching traffic
    float across;  // m the approach lanes span from the centre line
};
// The approaches of a junction in lamp order (1, 2, ...), for traffic keeping left or right.
std::vector<JunctionApproach> JunctionApproaches(const WorldModel& w, const Junction& j);

void BuildJunctions(SceneKit& k, const WorldModel& w, int chunk, GameObject* trafficGroup);

}  // namespace ew::content
