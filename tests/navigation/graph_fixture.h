/*
 * Turns lists of authored nodes and connections into live scene objects under one root and adds
 * the Graphway to that root last, when its children already exist. The lists use the reference
 * search's own types, so a test can feed the same data to both and compare routes. A request goes
 * through the static Graphway::FindPath, and its callback fills a shared record. Frames must run
 * for a search that spans several of them, so a test asks, steps the world and then reads the
 * record.
 */
#pragma once
// Builds a Graphway the way scene data does (child objects "Nodes" and "Connections") and
// records the answers to route requests with the frame they arrived in.
#include <memory>
#include <optional>
#include <vector>

#include "navigation/graphway.h"
#include "navigation/graphway_connection.h"
#include "navigation/graphway_node.h"
#include "navigation/graphway_reference.h"
#include "navigation/register_navigation.h"
#include "support/test_world.h"

namespace ew::test {

// A record with called set and found unset means that no route exists; with called unset the
// request is still waiting. The call count reveals a callback that runs twice.
struct Answer {
    bool called = false;
    int calls = 0;
    bool found = false;
    std::vector<Vector3> path;
    int frame = -1;
};

class GraphFixture : public TestWorld {
public:
    void SetUp() override { RegisterNavigationTypes(); }

    // Passing false leaves the child object out altogether, whereas an empty list still creates it
    // without children.
    Graphway* MakeGraph(const std::vector<reference::AuthoredNode>& ns,
                        const std::vector<reference::AuthoredConnection>& cs, int frameLimit = 100,
                        bool withNodes = true, bool withConnections = true) {
        GameObject* root = Make("Graph");
        if (withNodes) {
            GameObject* nodeRoot = Make("Nodes", root);
            for (auto& n : ns) {
                GameObject* g = Make("Node", nodeRoot);
                g->transform()->SetPosition(n.position);
                g->AddComponent<GraphwayNode>()->SetNodeID(n.id);
            }
        }
        if (withConnections) {
            GameObject* connRoot = Make("Connections", root);
            for (auto& c : cs) {
                auto* conn = Make("Connection", connRoot)->AddComponent<GraphwayConnection>();
                // The cast relies on the enumerators having the same numbers as the reference's
                // type field, 0 to 2.
                conn->SetConnectionData(c.a, c.b, static_cast<GraphwayConnectionTypes>(c.type));
                conn->disabled = c.disabled;
            }
        }
        auto* gw = root->AddComponent<Graphway>();
        gw->pathfindFrameLimit = frameLimit;
        return gw;
    }

    // The answer is filled in when the callback runs.
    std::shared_ptr<Answer> Ask(const Vector3& origin, const Vector3& target) {
        // The callback holds its own share, so the record stays valid even if the test drops its
        // pointer first.
        auto a = std::make_shared<Answer>();
        Graphway::FindPath(origin, target, [a](std::vector<GwWaypoint>* path) {
            a->called = true;
            ++a->calls;
            a->frame = Time::frameCount;
            a->found = path != nullptr;
            if (path)
                for (auto& w : *path) a->path.push_back(w.position);
        });
        return a;
    }
};

}  // namespace ew::test
