#pragma once
// The road graph of the game scene and its route-search queue. The graph is read once, before
// the first frame, from the child objects "Nodes" (GraphwayNode) and "Connections"
// (GraphwayConnection). Requests are served one at a time, first come first served; a search
// expands at most `pathfindFrameLimit` nodes per frame.
#include <vector>

#include "navigation/gw_job.h"
#include "navigation/gw_job_queue.h"
#include "navigation/gw_node_map.h"
#include "navigation/gw_search.h"
#include "navigation/gw_waypoint.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class Graphway : public Behaviour {
public:
    // The graph created last; it serves every request.
    static inline Ref<Graphway> instance;

    int pathfindFrameLimit = 100;  // node expansions per frame

    GwNodeMap nodes;  // id -> node, in authored order
    GwJobQueue jobs;  // served from the front
    int currentNodeID = -1;

    // Queues a request on `instance`; the callback runs later, once, on the main thread.
    static void FindPath(const Vector3& origin, const Vector3& targetPosition, GwPathCallback callback);
    void PathFind(const Vector3& origin, const Vector3& targetPosition, GwPathCallback callback);

    // Nearest node in map order; a later node must be strictly nearer to win. -1 with no nodes.
    int ClosestNodeID(const Vector3& position) const;
    // Straight-line distance between two nodes (the edge from -> to must exist).
    float CalculatePathLength(int fromID, int toID) const;
    // Start node ... last node, then the requested target position.
    std::vector<GwWaypoint> TracePath(const Vector3& targetPosition, int lastNodeID) const;
    void TracePathInto(const Vector3& targetPosition, int lastNodeID, std::vector<GwWaypoint>& path) const;

    bool HasActiveJob() const { return activeJob_; }
    // Rebuilds the graph from the child objects (done once before the first frame).
    void BuildFromChildren();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Graphway>& t);

private:
    int ClosestSlot(const Vector3& position) const;
    int FrameLimit();
    void StartJob();
    Coroutine ContinueSearch(Vector3 targetPosition);
    void EndSearch(GwSearch::Status status, const Vector3& targetPosition);
    void FinishJob(std::vector<GwWaypoint>* path);

    GwSearch search_;
    bool activeJob_ = false;
    CoroutineId searchId_;
    std::vector<GwWaypoint> path_;  // the route handed to a callback; its storage is reused
};

}  // namespace ew
