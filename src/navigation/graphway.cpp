#include "navigation/graphway.h"

#include <algorithm>
#include <string>
#include <utility>

#include "navigation/graphway_connection.h"
#include "navigation/graphway_node.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace ew {

void Graphway::Reflect(TypeBuilder<Graphway>& t) {
    t.Field("pathfindFrameLimit", &Graphway::pathfindFrameLimit);
}

void Graphway::Awake() {
    instance = this;
}

void Graphway::Start() {
    BuildFromChildren();
    FrameLimit();
}

int Graphway::FrameLimit() {
    if (pathfindFrameLimit < 1) {
        Debug::LogWarning("Graphway '{}': pathfindFrameLimit {} is below 1; using 1", gameObject()->Name(),
                          pathfindFrameLimit);
        pathfindFrameLimit = 1;
    }
    return pathfindFrameLimit;
}

void Graphway::BuildFromChildren() {
    nodes.Clear();
    Transform* nodeRoot = transform()->Find("Nodes");
    if (!nodeRoot) {
        Debug::LogError("Missing Graphway child object 'Nodes'.");
        return;
    }
    Transform* connRoot = transform()->Find("Connections");
    if (!connRoot) {
        Debug::LogError("Missing Graphway child object 'Connections'.");
        return;
    }
    for (Transform* child : nodeRoot->Children()) {
        auto* n = child->gameObject()->GetComponent<GraphwayNode>();
        if (!n) {
            Debug::LogWarning("Graphway: node object '{}' has no GraphwayNode; skipped",
                              child->gameObject()->Name());
            continue;
        }
        nodes.Set(n->nodeID, child->Position());
    }
    for (Transform* child : connRoot->Children()) {
        auto* c = child->gameObject()->GetComponent<GraphwayConnection>();
        if (!c) {
            Debug::LogWarning("Graphway: connection object '{}' has no GraphwayConnection; skipped",
                              child->gameObject()->Name());
            continue;
        }
        GwNode* a = nodes.Find(c->nodeIDA);
        GwNode* b = nodes.Find(c->nodeIDB);
        if (!a || !b) {
            // Keep the rest of the road network usable rather than rejecting the whole graph.
            Debug::LogWarning("Graphway: connection '{}' names missing node {}; skipped",
                              child->gameObject()->Name(), a ? c->nodeIDB : c->nodeIDA);
            continue;
        }
        switch (c->connectionType) {
            case GraphwayConnectionTypes::Bidirectional:
                a->AddConnection(c->nodeIDB, c->disabled);
                b->AddConnection(c->nodeIDA, c->disabled);
                break;
            case GraphwayConnectionTypes::UnidirectionalAToB:
                a->AddConnection(c->nodeIDB, c->disabled);
                break;
            case GraphwayConnectionTypes::UnidirectionalBToA:
                b->AddConnection(c->nodeIDA, c->disabled);
                break;
        }
    }
    nodes.ResolveConnections();
}

void Graphway::FindPath(const Vector3& origin, const Vector3& targetPosition, GwPathCallback callback) {
    // With no graph this throws NullReferenceError, which the caller's dispatcher logs.
    instance->PathFind(origin, targetPosition, std::move(callback));
}

void Graphway::PathFind(const Vector3& origin, const Vector3& targetPosition, GwPathCallback callback) {
    jobs.push_back(GwJob{origin, targetPosition, std::move(callback)});
}

int Graphway::ClosestSlot(const Vector3& position) const {
    int best = -1;
    float bestDist = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        float d = GwDistance(position, nodes[i].position);
        if (best < 0 || d < bestDist) {
            best = static_cast<int>(i);
            bestDist = d;
        }
    }
    return best;
}

int Graphway::ClosestNodeID(const Vector3& position) const {
    int s = ClosestSlot(position);
    return s < 0 ? -1 : nodes[static_cast<size_t>(s)].nodeID;
}

float Graphway::CalculatePathLength(int fromID, int toID) const {
    const GwNode* a = nodes.Find(fromID);
    const GwNode* b = nodes.Find(toID);
    if (!a || !b) return 0;
    return GwDistance(a->position, b->position);
}

std::vector<GwWaypoint> Graphway::TracePath(const Vector3& targetPosition, int lastNodeID) const {
    std::vector<GwWaypoint> path;
    TracePathInto(targetPosition, lastNodeID, path);
    return path;
}

void Graphway::TracePathInto(const Vector3& targetPosition, int lastNodeID,
                             std::vector<GwWaypoint>& path) const {
    path.clear();
    path.push_back(GwWaypoint{targetPosition});
    if (lastNodeID != -1) {
        // Parent links come from one search and form a tree; the bound guards hand-edited links.
        const GwNode* n = nodes.Find(lastNodeID);
        for (size_t steps = 0; n && steps <= nodes.size(); ++steps) {
            path.push_back(GwWaypoint{n->position});
            if (n->parentNodeID == -1) break;
            n = nodes.Find(n->parentNodeID);
        }
    }
    std::reverse(path.begin(), path.end());
}

void Graphway::Update() {
    if (!jobs.empty() && !activeJob_) StartJob();
}

void Graphway::OnDisable() {
    // A search cut short by deactivation would otherwise hold the queue forever; the job stays
    // first in line and is searched again from the start when the graph comes back.
    if (activeJob_) {
        StopCoroutine(searchId_);
        activeJob_ = false;
    }
}

void Graphway::FinishJob(std::vector<GwWaypoint>* path) {
    // The job leaves the queue before its callback runs, so a callback that queues a new
    // request or throws never leaves the queue stuck.
    activeJob_ = false;
    if (jobs.empty()) return;  // the queue was cleared under the search
    GwJob job = std::move(jobs.front());
    jobs.pop_front();
    if (job.callback) job.callback(path);
}

// The first frame's share of a search runs at once; only a search that needs more frames gets a
// routine (most finish within the first share, and a routine costs an allocation).
void Graphway::StartJob() {
    activeJob_ = true;
    const Vector3 targetPosition = jobs.front().targetPosition;
    const int startSlot = ClosestSlot(jobs.front().origin);
    const int targetSlot = ClosestSlot(targetPosition);
    const int startID = startSlot < 0 ? -1 : nodes[static_cast<size_t>(startSlot)].nodeID;
    const int targetID = targetSlot < 0 ? -1 : nodes[static_cast<size_t>(targetSlot)].nodeID;
    if (startID == -1 || targetID == -1) {
        FinishJob(nullptr);
        return;
    }
    search_.Begin(nodes, startSlot, targetSlot);
    currentNodeID = -1;
    const GwSearch::Status status = search_.Run(FrameLimit());
    currentNodeID = nodes[static_cast<size_t>(search_.currentSlot())].nodeID;
    if (status == GwSearch::Status::Paused) {
        searchId_ = StartCoroutine(ContinueSearch(targetPosition));
        return;
    }
    EndSearch(status, targetPosition);
}

Coroutine Graphway::ContinueSearch(Vector3 targetPosition) {
    GwSearch::Status status;
    do {
        co_await NextFrame{};
        status = search_.Run(FrameLimit());
        currentNodeID = nodes[static_cast<size_t>(search_.currentSlot())].nodeID;
    } while (status == GwSearch::Status::Paused);
    EndSearch(status, targetPosition);
}

void Graphway::EndSearch(GwSearch::Status status, const Vector3& targetPosition) {
    if (status == GwSearch::Status::Reached) {
        TracePathInto(targetPosition, currentNodeID, path_);
        FinishJob(&path_);
    } else {
        FinishJob(nullptr);
    }
}

}  // namespace ew
