// Road graph: building from scene objects, the request queue and its frame timing, and the
// rules the GPS relies on (one-way and disabled edges, ties, missing data).
#include <gtest/gtest.h>

#include "navigation/graph_fixture.h"

namespace ew::test {
namespace {

using reference::AuthoredConnection;
using reference::AuthoredNode;
using V = std::vector<Vector3>;

// Drives Graphway through whole requests: a graph is made from authored nodes and edges, Ask
// queues a request, and frames are stepped until the recorded answer can be checked. Tests of
// timing read Time::frameCount + 1 before stepping, because a queued request is first worked on in
// the next frame. Requests go to the static Graphway::instance, so tests that loop over cases
// destroy each graph before making the next. The node test at GwNodeTest needs no scene and works
// directly on one node's edges and costs.
class GraphwayTest : public GraphFixture {};

// A straight road of `n` nodes 10 apart along x, ids 0..n-1, joined both ways.
std::pair<std::vector<AuthoredNode>, std::vector<AuthoredConnection>> Line(int n) {
    std::vector<AuthoredNode> ns;
    std::vector<AuthoredConnection> cs;
    for (int i = 0; i < n; ++i) ns.push_back({i, Vector3(10.0f * i, 0, 0)});
    // The bound i + 1 < n gives n - 1 edges and none for a single node. Type 0 lets a search use
    // the edge in both directions.
    for (int i = 0; i + 1 < n; ++i) cs.push_back({i, i + 1, false, 0});
    return {ns, cs};
}

TEST_F(GraphwayTest, OriginAndTargetNearTheSameNodeGiveThatNodeThenTheTarget) {
    auto [ns, cs] = Line(3);
    MakeGraph(ns, cs);
    auto a = Ask(Vector3(9, 0, 1), Vector3(11, 0, -1));
    Frame();
    ASSERT_TRUE(a->found);
    // Both points are nearest to node 1 at x = 10, so the search starts and ends there. The origin
    // itself is not in the path, while the exact target is appended after the node.
    EXPECT_EQ(a->path, (V{Vector3(10, 0, 0), Vector3(11, 0, -1)}));
}

TEST_F(GraphwayTest, RouteRunsFromStartNodeToTargetNodeThenTheRequestedPoint) {
    auto [ns, cs] = Line(4);
    MakeGraph(ns, cs);
    auto a = Ask(Vector3(-3, 0, 0), Vector3(31, 0, 2));
    Frame();
    ASSERT_TRUE(a->found);
    // The origin at x = -3 snaps to node 0 and the target at x = 31 to node 3, so four node
    // positions come before the requested point.
    EXPECT_EQ(a->path, (V{Vector3(0, 0, 0), Vector3(10, 0, 0), Vector3(20, 0, 0), Vector3(30, 0, 0),
                          Vector3(31, 0, 2)}));
}

TEST_F(GraphwayTest, EdgeDirectionsAndDisabledEdges) {
    // Two nodes, A = 1 at the origin and B = 2 at x = 10; requests both ways.
    struct Case {
        const char* name;
        int type;
        bool disabled;
        // Expected outcome for each direction; a disabled edge must block both, whatever its type.
        bool aToB, bToA;
    };
    const Case cases[] = {
        {"both ways", 0, false, true, true},         {"A to B only", 1, false, true, false},
        {"B to A only", 2, false, false, true},      {"disabled both ways", 0, true, false, false},
        {"disabled one way", 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Graphway* gw =
            MakeGraph({{1, Vector3(0, 0, 0)}, {2, Vector3(10, 0, 0)}}, {{1, 2, c.disabled, c.type}});
        auto ab = Ask(Vector3(0, 0, 0), Vector3(10, 0, 0));
        auto ba = Ask(Vector3(10, 0, 0), Vector3(0, 0, 0));
        // One request is answered per frame, so the second answer needs the second frame and the
        // third is slack.
        Frames(3);
        EXPECT_EQ(ab->found, c.aToB);
        EXPECT_EQ(ba->found, c.bToA);
        world->DestroyImmediate(gw->gameObject());
    }
}

TEST_F(GraphwayTest, RouteAvoidsDisabledShortcutAndTakesTheDetour) {
    // 0 -- 1 directly (disabled), or 0 -- 2 -- 1 around.
    MakeGraph({{0, Vector3(0, 0, 0)}, {1, Vector3(10, 0, 0)}, {2, Vector3(5, 0, 8)}},
              {{0, 1, true, 0}, {0, 2, false, 0}, {2, 1, false, 0}});
    auto a = Ask(Vector3(0, 0, 0), Vector3(10, 0, 0));
    Frame();
    ASSERT_TRUE(a->found);
    // The detour is two legs of about 9.4 against 10 for the direct edge, so only the disabled
    // flag can rule the shortcut out. The last point appears twice because the target lies exactly
    // on node 1 and is still appended after it.
    EXPECT_EQ(a->path, (V{Vector3(0, 0, 0), Vector3(5, 0, 8), Vector3(10, 0, 0), Vector3(10, 0, 0)}));
}

TEST_F(GraphwayTest, DeliveryFrameFollowsTheExpansionCount) {
    // On a line searched from node 0, the target node k is reached at expansion k + 1.
    struct Case {
        // The delay is the number of full batches, (targetNode + 1) / limit rounded down: 21 / 7
        // gives 3, while 99 / 100 gives 0.
        int limit, targetNode, framesLater;
    };
    const Case cases[] = {
        {100, 149, 1},  // reached at the 150th expansion: answered the frame after it started
        {100, 98, 0},   // 99 expansions fit in the first frame
        {100, 99, 1},   // the 100th expansion pauses even though it reached the target
        {100, 199, 1},  // 200th: pauses once more... counted below
        {1, 3, 4},      // one expansion per frame
        {7, 20, 3},     // 21 expansions: pauses after 7, 14 and 21
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit << " target " << c.targetNode);
        auto [ns, cs] = Line(200);
        Graphway* gw = MakeGraph(ns, cs, c.limit);
        auto a = Ask(Vector3(0, 0, 0), Vector3(10.0f * c.targetNode, 0, 0));
        // For target 199 the value 2 set here is used in place of the table's entry.
        int expected = c.targetNode == 199 ? 2 : c.framesLater;  // 200 = 2 x 100
        int first = Time::frameCount + 1;
        // Steps one frame past the due one, so the answer is in even for the longest wait of the
        // case.
        Frames(expected + 2);
        ASSERT_TRUE(a->found);
        EXPECT_EQ(a->frame, first + expected);
        // A route to node k holds nodes 0 to k, which is k + 1 points, and then the target point;
        // target 20 gives 22.
        EXPECT_EQ(a->path.size(), static_cast<size_t>(c.targetNode + 2));
        world->DestroyImmediate(gw->gameObject());
    }
}

TEST_F(GraphwayTest, QueuedRequestsAreServedOneAtATimeInOrder) {
    auto [ns, cs] = Line(200);
    MakeGraph(ns, cs);
    int first = Time::frameCount + 1;
    auto longOne = Ask(Vector3(0, 0, 0), Vector3(1990, 0, 0));  // 200 expansions: two pauses
    auto shortOne = Ask(Vector3(0, 0, 0), Vector3(10, 0, 0));   // starts the frame after
    auto none = Ask(Vector3(0, 0, 0), Vector3(10, 0, 0));
    Frames(6);
    // The long search pauses twice and answers in its third frame. The next search may not start
    // in that same frame, so the two short ones follow one frame apart, at first + 3 and first +
    // 4.
    EXPECT_EQ(longOne->frame, first + 2);
    EXPECT_EQ(shortOne->frame, first + 3);
    EXPECT_EQ(none->frame, first + 4);
}

TEST_F(GraphwayTest, NoRouteWhenTheOpenListRunsEmpty) {
    // Two islands.
    MakeGraph({{0, Vector3(0, 0, 0)}, {1, Vector3(10, 0, 0)}, {2, Vector3(50, 0, 0)}, {3, Vector3(60, 0, 0)}},
              {{0, 1, false, 0}, {2, 3, false, 0}});
    auto a = Ask(Vector3(0, 0, 0), Vector3(60, 0, 0));
    Frame();
    // A failed search must still call back, exactly once; a caller waiting for its answer would
    // otherwise never learn that there is no route.
    EXPECT_EQ(a->calls, 1);
    EXPECT_FALSE(a->found);
}

TEST_F(GraphwayTest, ClosestNodeTieGoesToTheNodeMetFirstInTheMap) {
    // Ids out of numeric order: the map keeps the authored order.
    Graphway* gw = MakeGraph({{7, Vector3(-5, 0, 0)}, {3, Vector3(5, 0, 0)}, {5, Vector3(0, 0, 5)}}, {});
    Frame();
    // All three nodes are exactly 5 away from the origin, so only the map order decides, and it is
    // neither the lowest nor the highest id by rule.
    EXPECT_EQ(gw->ClosestNodeID(Vector3(0, 0, 0)), 7);
    EXPECT_EQ(gw->ClosestNodeID(Vector3(0, 0, 4)), 5);
    // A shift of 0.01 breaks the tie: node 3 is now 4.99 away and node 7 is 5.01.
    EXPECT_EQ(gw->ClosestNodeID(Vector3(0.01f, 0, 0)), 3);
}

TEST_F(GraphwayTest, RepeatedNodeIdReplacesTheEarlierNodeInItsPlace) {
    Graphway* gw = MakeGraph({{1, Vector3(0, 0, 0)}, {2, Vector3(10, 0, 0)}, {1, Vector3(20, 0, 0)}}, {});
    Frame();
    ASSERT_EQ(gw->nodes.size(), 2u);
    // The second entry for id 1 overwrites the value but keeps index 0, which matters because ties
    // between equally near nodes are settled by map order.
    EXPECT_EQ(gw->nodes[0].nodeID, 1);
    EXPECT_EQ(gw->nodes[0].position, Vector3(20, 0, 0));
}

TEST_F(GraphwayTest, MissingDataIsReportedAndAnsweredWithNone) {
    struct Case {
        const char* name;
        bool withNodes, withConnections;
        // A null error means that no message is checked, only the empty result; it also makes the
        // loop author no nodes.
        const char* error;
    };
    const Case cases[] = {
        {"no Nodes child", false, true, "Missing Graphway child object 'Nodes'."},
        {"no Connections child", true, false, "Missing Graphway child object 'Connections'."},
        {"no nodes at all", true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing, a message from the case before could satisfy the check of this one.
        log.Clear();
        std::vector<AuthoredNode> ns;
        if (c.error) ns = {{0, Vector3(0, 0, 0)}, {1, Vector3(10, 0, 0)}};
        Graphway* gw = MakeGraph(ns, {{0, 1, false, 0}}, 100, c.withNodes, c.withConnections);
        auto a = Ask(Vector3(0, 0, 0), Vector3(10, 0, 0));
        Frame();
        EXPECT_EQ(a->calls, 1);
        EXPECT_FALSE(a->found);
        // Holds for the missing Connections child too: two nodes are authored there, yet none
        // reach the map.
        EXPECT_TRUE(gw->nodes.empty());
        if (c.error) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
        }
        world->DestroyImmediate(gw->gameObject());
    }
}

TEST_F(GraphwayTest, ConnectionToMissingNodeIsSkippedWithAWarning) {
    Graphway* gw =
        MakeGraph({{0, Vector3(0, 0, 0)}, {1, Vector3(10, 0, 0)}}, {{0, 9, false, 0}, {0, 1, false, 0}});
    auto a = Ask(Vector3(0, 0, 0), Vector3(10, 0, 0));
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "names missing node 9"));
    EXPECT_TRUE(a->found);
    // Only the edge to node 1 is stored; the one to node 9 is dropped while building, so a search
    // never meets an id without a node.
    EXPECT_EQ(gw->nodes.Find(0)->connections.size(), 1u);
}

TEST_F(GraphwayTest, FrameLimitBelowOneCountsAsOne) {
    auto [ns, cs] = Line(5);
    MakeGraph(ns, cs, 0);
    int first = Time::frameCount + 1;
    auto a = Ask(Vector3(0, 0, 0), Vector3(20, 0, 0));  // 3 expansions
    Frames(5);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "pathfindFrameLimit 0 is below 1"));
    // With the limit raised to 1, each of the three expansions ends in a pause, the last one
    // included, so the answer comes three frames after the first.
    EXPECT_EQ(a->frame, first + 3);
}

TEST_F(GraphwayTest, TheGraphCreatedLastServesRequests) {
    Graphway* first = MakeGraph({{0, Vector3(0, 0, 0)}}, {});
    Graphway* second = MakeGraph({{0, Vector3(5, 0, 0)}}, {});
    EXPECT_EQ(Graphway::instance.get(), second);
    auto a = Ask(Vector3(0, 0, 0), Vector3(0, 0, 0));
    Frame();
    EXPECT_TRUE(first->jobs.empty());
    // The two graphs differ only in where node 0 lies, so x = 5 shows that the second one
    // answered.
    EXPECT_EQ(a->path.front(), Vector3(5, 0, 0));
}

TEST_F(GraphwayTest, RequestWithoutAnyGraphFailsLikeANullReference) {
    // The error has to leave FindPath itself, since no frame is run here.
    EXPECT_THROW(Graphway::FindPath(Vector3(0, 0, 0), Vector3(1, 0, 0), [](std::vector<GwWaypoint>*) {}),
                 NullReferenceError);
}

TEST_F(GraphwayTest, SearchCutShortByDeactivationRestartsWhenTheGraphReturns) {
    auto [ns, cs] = Line(200);
    Graphway* gw = MakeGraph(ns, cs);
    auto a = Ask(Vector3(0, 0, 0), Vector3(1990, 0, 0));
    Frame();  // first 100 expansions
    gw->gameObject()->SetActive(false);
    // The search needed only two more frames, so silence after three shows that it really stopped.
    Frames(3);
    EXPECT_FALSE(a->called);
    gw->gameObject()->SetActive(true);
    // A search from the beginning takes three frames, two that end in pauses and one that
    // delivers; the fourth is slack.
    Frames(4);
    EXPECT_EQ(a->calls, 1);
    EXPECT_TRUE(a->found);
}

TEST_F(GraphwayTest, CallbackMayQueueTheNextRequest) {
    auto [ns, cs] = Line(3);
    MakeGraph(ns, cs);
    auto second = std::make_shared<Answer>();
    // The inner request is made while the outer one is being answered, so the queue must accept a
    // push at that moment. Both lambdas share ownership of the record they fill.
    Graphway::FindPath(Vector3(0, 0, 0), Vector3(20, 0, 0), [&, second](std::vector<GwWaypoint>*) {
        Graphway::FindPath(Vector3(0, 0, 0), Vector3(10, 0, 0), [second](std::vector<GwWaypoint>* p) {
            second->called = true;
            second->found = p != nullptr;
            second->frame = Time::frameCount;
        });
    });
    int first = Time::frameCount + 1;
    Frames(3);
    EXPECT_TRUE(second->found);
    // The inner request waits for the next frame like any queued one, even though the queue was
    // otherwise empty.
    EXPECT_EQ(second->frame, first + 1);
}

TEST(GwNodeTest, ConnectionOperations) {
    GwNode n(1, Vector3(0, 0, 0));
    n.AddConnection(2, false);
    n.AddConnection(3, true);
    n.AddConnection(2, true);  // exists: only the flag changes, the order stays
    ASSERT_EQ(n.connections.size(), 2u);
    EXPECT_EQ(n.connections[0].connectedNodeID, 2);
    EXPECT_TRUE(n.connections[0].disabled);
    // Both edges are disabled at this point; one is switched on by EnableConnection and the other
    // by UpdateConnection.
    n.EnableConnection(2);
    n.DisableConnection(9);  // missing: ignored
    n.UpdateConnection(3, false);
    EXPECT_FALSE(n.connections[0].disabled);
    EXPECT_FALSE(n.connections[1].disabled);
    n.RemoveConnection(2);
    n.RemoveConnection(9);
    ASSERT_EQ(n.connections.size(), 1u);
    EXPECT_EQ(n.connections[0].connectedNodeID, 3);
    n.gCost = 4, n.hCost = 2, n.parentNodeID = 5;
    EXPECT_EQ(n.FCost(), 6);
    n.ResetPathfindingVars();
    // FCost is the sum of both costs, 4 + 2 = 6 before the reset, so 0 here means that neither was
    // left behind.
    EXPECT_EQ(n.FCost(), 0);
    EXPECT_EQ(n.parentNodeID, -1);
}

TEST_F(GraphwayTest, EdgesChangedAfterBuildingAreHonoured) {
    auto [ns, cs] = Line(3);
    Graphway* gw = MakeGraph(ns, {});
    Frame();
    // AddConnection works on one node only, so these edges run from 0 to 1 and from 1 to 2 but not
    // back. The search reads the nodes' current edges, with no rebuild.
    gw->nodes.Find(0)->AddConnection(1, false);
    gw->nodes.Find(1)->AddConnection(2, false);
    auto a = Ask(Vector3(0, 0, 0), Vector3(20, 0, 0));
    Frame();
    EXPECT_TRUE(a->found);
    gw->nodes.Find(1)->DisableConnection(2);
    auto b = Ask(Vector3(0, 0, 0), Vector3(20, 0, 0));
    Frame();
    EXPECT_FALSE(b->found);
}

}  // namespace
}  // namespace ew::test
