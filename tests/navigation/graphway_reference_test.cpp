// Graphway against the plain list search on thousands of random graphs and requests: the same
// answer (route or none), the same waypoints bit for bit, and the same frame of delivery.
#include <gtest/gtest.h>

#include <random>

#include "navigation/graph_fixture.h"

namespace ew::test {
namespace {

using reference::AuthoredConnection;
using reference::AuthoredNode;

struct RandomGraph {
    std::vector<AuthoredNode> nodes;
    std::vector<AuthoredConnection> connections;
};

// Small integer grids make equal distances (and so equal costs) common; repeated ids, ids with
// no node, one-way and disabled edges all occur.
RandomGraph MakeRandomGraph(std::mt19937& rng) {
    RandomGraph g;
    int n = std::uniform_int_distribution<int>(0, 40)(rng);
    int grid = std::uniform_int_distribution<int>(2, 8)(rng);
    bool flat = rng() % 4 != 0;
    std::uniform_int_distribution<int> coord(0, grid), id(-1, n + n / 5), pct(0, 99), type(0, 2);
    for (int i = 0; i < n; ++i) {
        float y = flat ? 0.0f : static_cast<float>(coord(rng) % 3);
        g.nodes.push_back(
            {id(rng), Vector3(static_cast<float>(coord(rng)), y, static_cast<float>(coord(rng)))});
    }
    int m = n == 0 ? 0 : std::uniform_int_distribution<int>(0, n * 3)(rng);
    for (int i = 0; i < m; ++i) g.connections.push_back({id(rng), id(rng), pct(rng) < 15, type(rng)});
    return g;
}

Vector3 RandomPoint(std::mt19937& rng) {
    std::uniform_int_distribution<int> half(-2, 18);  // half units, a little outside the grid
    return Vector3(half(rng) * 0.5f, (half(rng) % 3) * 0.5f, half(rng) * 0.5f);
}

class GraphwayVersusList : public GraphFixture {};

TEST_F(GraphwayVersusList, SameRoutesAndDeliveryFramesOnRandomGraphs) {
    std::mt19937 rng(20261223);
    const int limits[] = {1, 2, 3, 4, 7, 100};
    int found = 0, none = 0, paused = 0;
    for (int graphIndex = 0; graphIndex < 400; ++graphIndex) {
        RandomGraph rg = MakeRandomGraph(rng);
        int limit = limits[graphIndex % 6];
        reference::ListGraph ref = reference::ListGraph::Build(rg.nodes, rg.connections);
        Graphway* gw = MakeGraph(rg.nodes, rg.connections, limit);

        struct Query {
            Vector3 origin, target;
            reference::ListResult expected;
            std::shared_ptr<Answer> answer;
        };
        std::vector<Query> queries(8);
        for (auto& q : queries) {
            q.origin = RandomPoint(rng);
            // Some requests start and end at node positions exactly.
            q.target = (!rg.nodes.empty() && rng() % 3 == 0) ? rg.nodes[rng() % rg.nodes.size()].position
                                                             : RandomPoint(rng);
            q.expected = reference::FindPath(ref, q.origin, q.target, limit);
            q.answer = Ask(q.origin, q.target);
        }
        // Each search starts in the frame after the previous one answered and waits one frame
        // per pause.
        int frame = Time::frameCount + 1;
        int lastExpected = frame;
        std::vector<int> expectedFrames;
        for (auto& q : queries) {
            expectedFrames.push_back(frame + q.expected.pauses);
            lastExpected = frame + q.expected.pauses;
            frame = lastExpected + 1;
        }
        while (Time::frameCount < lastExpected + 1) Frame();

        for (size_t i = 0; i < queries.size(); ++i) {
            const Query& q = queries[i];
            SCOPED_TRACE(testing::Message()
                         << "graph " << graphIndex << " query " << i << " limit " << limit);
            ASSERT_EQ(q.answer->calls, 1);
            EXPECT_EQ(q.answer->frame, expectedFrames[i]);
            ASSERT_EQ(q.answer->found, q.expected.found);
            ASSERT_EQ(q.answer->path.size(), q.expected.path.size());
            for (size_t k = 0; k < q.expected.path.size(); ++k) {
                EXPECT_EQ(q.answer->path[k].x, q.expected.path[k].x);
                EXPECT_EQ(q.answer->path[k].y, q.expected.path[k].y);
                EXPECT_EQ(q.answer->path[k].z, q.expected.path[k].z);
            }
            found += q.expected.found;
            none += !q.expected.found;
            paused += q.expected.pauses > 0;
        }
        EXPECT_TRUE(gw->jobs.empty());
        world->DestroyImmediate(gw->gameObject());
    }
    // The random mix must have exercised both outcomes and multi-frame searches.
    EXPECT_GT(found, 500);
    EXPECT_GT(none, 200);
    EXPECT_GT(paused, 300);
}

}  // namespace
}  // namespace ew::test
