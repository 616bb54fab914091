// Route search on a road-like graph of 5,000 nodes and 12,000 edges (6,000 two-way roads):
// Graphway's search, the plain list search it must match, and Boost's A* on the same graph.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <numeric>
#include <random>

#include "navigation/graphway.h"
#include "navigation/graphway_reference.h"
#include "navigation/gw_search.h"
#include "navigation/register_navigation.h"
#include "platform/core/world.h"

namespace {

using namespace ew;
using reference::AuthoredConnection;
using reference::AuthoredNode;

// Compares route searches over one generated road network. Roads builds the nodes, connections and
// query points once, and the benchmarks convert them to the form their search needs before timing
// starts. They then cycle through the same 32 queries, so the figures cover the same trips. Two
// runs start from known nodes, while the component and list runs take raw points, so their times
// include more than the search.
struct RoadGraph {
    std::vector<AuthoredNode> nodes;
    std::vector<AuthoredConnection> connections;
    std::vector<std::pair<Vector3, Vector3>> queries;
};

// A jittered 100 x 50 grid, 40 m apart; a random spanning tree of grid roads plus extra roads
// up to 6,000, like a town-and-country network. Queries run between random far-apart points.
const RoadGraph& Roads() {
    // A function-local static is built on the first call and shared afterwards. The fixed seed
    // makes repeated runs of the same build use the same network.
    static const RoadGraph g = [] {
        RoadGraph r;
        std::mt19937 rng(7);
        // Shifts of up to 12 m on a 40 m grid keep neighbours in a row at least 16 m apart along
        // it, so nodes cannot coincide.
        std::uniform_real_distribution<float> jitter(-12, 12);
        const int w = 100, h = 50;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                r.nodes.push_back({y * w + x, Vector3(x * 40.0f + jitter(rng), 0, y * 40.0f + jitter(rng))});
        // Holds each grid road once, as links to the right and the next row: 4,950 + 4,900 = 9,850
        // candidates.
        std::vector<std::pair<int, int>> candidates;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (x + 1 < w) candidates.emplace_back(y * w + x, y * w + x + 1);
                if (y + 1 < h) candidates.emplace_back(y * w + x, (y + 1) * w + x);
            }
        std::shuffle(candidates.begin(), candidates.end(), rng);
        std::vector<int> parent(w * h);
        std::iota(parent.begin(), parent.end(), 0);
        // Finds the representative of a node's connected group, halving the path as it climbs so
        // that later lookups are short.
        auto root = [&](int a) {
            while (parent[a] != a) a = parent[a] = parent[parent[a]];
            return a;
        };
        std::vector<std::pair<int, int>> extra;
        for (auto [a, b] : candidates) {
            // Different roots mean the road joins two separate groups, so it goes into the tree.
            // The tree takes 4,999 roads and makes every node reachable; the other 4,851 go to
            // extra.
            if (root(a) != root(b)) {
                parent[root(a)] = root(b);
                r.connections.push_back({a, b, false, 0});
            } else {
                extra.emplace_back(a, b);
            }
        }
        // Adds 1,001 spare roads to reach 6,000, well within the 4,851 available, so the index
        // stays in range.
        for (size_t i = 0; r.connections.size() < 6000; ++i)
            r.connections.push_back({extra[i].first, extra[i].second, false, 0});
        std::uniform_real_distribution<float> px(0, w * 40.0f), pz(0, h * 40.0f);
        while (r.queries.size() < 32) {
            Vector3 a(px(rng), 0, pz(rng)), b(px(rng), 0, pz(rng));
            if (Vec3::Distance(a, b) > 1500) r.queries.emplace_back(a, b);
        }
        return r;
    }();
    return g;
}

// Nodes go in first because the connections look up both ends and use the result without a null
// check. Each road is added in both directions, and connections are resolved once everything is in
// place.
GwNodeMap BuildNodeMap(const RoadGraph& r) {
    GwNodeMap m;
    for (auto& n : r.nodes) m.Set(n.id, n.position);
    for (auto& c : r.connections) {
        m.Find(c.a)->AddConnection(c.b, c.disabled);
        m.Find(c.b)->AddConnection(c.a, c.disabled);
    }
    m.ResolveConnections();
    return m;
}

// Scans the whole map and returns a slot, not a node id. On a tie the lower slot wins, and an
// empty map would still give 0.
int NearestSlot(const GwNodeMap& m, const Vector3& p) {
    int best = 0;
    for (size_t i = 1; i < m.size(); ++i)
        if (GwDistance(p, m[i].position) < GwDistance(p, m[static_cast<size_t>(best)].position))
            best = static_cast<int>(i);
    return best;
}

// The search alone (reset, expansions), start and target nodes known.
void BM_GraphwaySearch(benchmark::State& state) {
    GwNodeMap m = BuildNodeMap(Roads());
    std::vector<std::pair<int, int>> q;
    // Nearest nodes are found before the loop because this scan would otherwise be counted as
    // search time.
    for (auto& [a, b] : Roads().queries) q.emplace_back(NearestSlot(m, a), NearestSlot(m, b));
    GwSearch search;
    size_t i = 0;
    long expanded = 0;
    for (auto _ : state) {
        auto [s, t] = q[i++ % q.size()];
        search.Begin(m, s, t);
        // The limit is far above the 5,000 nodes, so one call is meant to finish the search.
        benchmark::DoNotOptimize(search.Run(1 << 30));
        expanded += search.expansions();
    }
    // Gives the mean per search: 64,000 expansions over 32 iterations are reported as 2,000.
    state.counters["expansions"] =
        benchmark::Counter(static_cast<double>(expanded) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GraphwaySearch)->Unit(benchmark::kMicrosecond);

// The whole request through the component: nearest nodes, search, route, callback, one frame.
void BM_GraphwayFindPathFrame(benchmark::State& state) {
    RegisterNavigationTypes();
    World world;
    auto* go = new GameObject("Graph");
    (new GameObject("Nodes"))->transform()->SetParent(go->transform());
    (new GameObject("Connections"))->transform()->SetParent(go->transform());
    auto* gw = go->AddComponent<Graphway>();
    gw->pathfindFrameLimit = 1 << 30;
    world.Step(0.016);  // Start builds the (empty) authored graph; the bench graph goes in after it
    gw->nodes = BuildNodeMap(Roads());
    size_t i = 0, waypoints = 0;
    for (auto _ : state) {
        auto& [a, b] = Roads().queries[i++ % Roads().queries.size()];
        // The callback may receive null in place of a route, which counts as zero waypoints.
        Graphway::FindPath(a, b, [&](std::vector<GwWaypoint>* p) { waypoints += p ? p->size() : 0; });
        world.Step(0.016);
    }
    benchmark::DoNotOptimize(waypoints);
}
BENCHMARK(BM_GraphwayFindPathFrame)->Unit(benchmark::kMicrosecond);

void BM_ListSearch(benchmark::State& state) {
    reference::ListGraph g = reference::ListGraph::Build(Roads().nodes, Roads().connections);
    size_t i = 0;
    for (auto _ : state) {
        auto& [a, b] = Roads().queries[i++ % Roads().queries.size()];
        benchmark::DoNotOptimize(reference::FindPath(g, a, b, 1 << 30).found);
    }
}
// 32 iterations run each query exactly once.
BENCHMARK(BM_ListSearch)->Unit(benchmark::kMillisecond)->Iterations(32);

using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                         boost::property<boost::edge_weight_t, float>>;
// Thrown to leave astar_search at the goal, since Boost's search otherwise continues until its
// queue is empty.
struct FoundGoal {};
struct GoalVisitor : boost::default_astar_visitor {
    size_t goal;
    explicit GoalVisitor(size_t g) : goal(g) {}
    // Boost calls this when a vertex leaves the queue, not when it is first seen. With a
    // consistent estimate its shortest distance is final by then.
    void examine_vertex(size_t u, const BoostGraph&) {
        if (u == goal) throw FoundGoal{};
    }
};
// The estimate uses the same distance function as the edge weights, so a straight line is not
// rated longer than the roads. It keeps a pointer to the positions, which must outlive the search.
struct Euclid : boost::astar_heuristic<BoostGraph, float> {
    const std::vector<Vector3>* pos;
    Vector3 goal;
    Euclid(const std::vector<Vector3>* p, Vector3 g) : pos(p), goal(g) {}
    float operator()(size_t u) const { return GwDistance((*pos)[u], goal); }
};

void BM_BoostAstar(benchmark::State& state) {
    const RoadGraph& r = Roads();
    BoostGraph g(r.nodes.size());
    std::vector<Vector3> pos;
    for (auto& n : r.nodes) pos.push_back(n.position);
    for (auto& c : r.connections) {
        float w = GwDistance(pos[static_cast<size_t>(c.a)], pos[static_cast<size_t>(c.b)]);
        boost::add_edge(static_cast<size_t>(c.a), static_cast<size_t>(c.b), w, g);
        boost::add_edge(static_cast<size_t>(c.b), static_cast<size_t>(c.a), w, g);
    }
    // Used only to pick the end nodes. Its slots serve as Boost vertex numbers below, so slot,
    // node id and index in nodes must agree.
    GwNodeMap m = BuildNodeMap(r);
    std::vector<std::pair<size_t, size_t>> q;
    for (auto& [a, b] : r.queries)
        q.emplace_back(static_cast<size_t>(NearestSlot(m, a)), static_cast<size_t>(NearestSlot(m, b)));
    const size_t n = r.nodes.size();
    // Allocated once and reused. Boost resets these maps for all vertices at the start of each
    // search, and that reset is part of the time.
    std::vector<size_t> pred(n);
    std::vector<float> dist(n), cost(n);
    std::vector<boost::default_color_type> color(n);
    auto index = boost::get(boost::vertex_index, g);
    size_t i = 0;
    for (auto _ : state) {
        auto [s, t] = q[i++ % q.size()];
        // Reaching the goal ends in the catch, so the cost of one exception is included in the
        // figure.
        try {
            boost::astar_search(g, s, Euclid(&pos, pos[t]),
                                boost::visitor(GoalVisitor(t))
                                    .predecessor_map(boost::make_iterator_property_map(pred.begin(), index))
                                    .distance_map(boost::make_iterator_property_map(dist.begin(), index))
                                    .rank_map(boost::make_iterator_property_map(cost.begin(), index))
                                    .color_map(boost::make_iterator_property_map(color.begin(), index)));
        } catch (FoundGoal&) {
        }
        benchmark::DoNotOptimize(pred[t]);
    }
}
BENCHMARK(BM_BoostAstar)->Unit(benchmark::kMicrosecond);

}  // namespace
