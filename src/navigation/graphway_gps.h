#pragma once
// The GPS line: from the player's vehicle along the road graph to the destination city's spawn
// point. It asks the graph for a fresh route and always draws the latest one it received, its
// ends pinned to where the vehicle and the destination are now. Only one request of its own
// waits in the graph's queue at a time, so the queue stays bounded while the line keeps up.
// Scene wiring: on an object with a LineRenderer, in the game scene beside the Graphway.
#include <optional>
#include <vector>

#include "navigation/gw_waypoint.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class GameManager;
class LineRenderer;

class GraphwayGPS : public Behaviour {
public:
    Ref<GameManager> gameManager;
    Ref<Transform> Spawn1, Spawn2, Spawn3, Spawn4, Spawn5, Spawn6, Spawn7, Spawn8;
    Ref<GameObject> startPoint;  // the player's vehicle
    Ref<Transform> finishPoint;  // the destination city's spawn point
    Ref<LineRenderer> lineRenderer;
    std::optional<std::vector<GwWaypoint>> waypoints;  // the latest route received
    float lineHeight = 0.3f;                           // m the line floats above the route's points

    void FindPathCallback(std::vector<GwWaypoint>* route);
    // Length of the line as drawn, vehicle to destination (m); 0 before the first route.
    float routeLength() const { return routeLength_; }
    bool requestPending() const { return pending_; }
    int requestsMade() const { return requests_; }
    // The live GPS, if any (HUD and telemetry).
    static GraphwayGPS* Current() { return current_.get(); }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(TypeBuilder<GraphwayGPS>& t);

private:
    void Draw();
    void Resolve();
    bool pending_ = false;
    int requests_ = 0;
    int resolveTries_ = 0;
    float routeLength_ = 0;
    std::vector<Vector3> line_;
    static inline Ref<GraphwayGPS> current_;
};

}  // namespace ew
