// The GPS line: its points from the vehicle along the route to the destination, the choice of
// destination, the bounded request queue and a lost route.
#include "navigation/graphway_gps.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "navigation/gps_distance_label.h"
#include "navigation/graphway.h"
#include "navigation/graphway_connection.h"
#include "navigation/graphway_node.h"
#include "platform/data/player_prefs.h"
#include "platform/render/line_renderer.h"
#include "traffic/traffic_fixture.h"

namespace ew::test {
namespace {

class Gps : public TrafficWorld {
public:
    std::vector<GameObject*> spawns;
    Graphway* graph = nullptr;

    // Eight city markers 1 km apart along x; the controller holds them.
    void Cities() {
        Ref<Transform>* slots[] = {&gm->Spawn1, &gm->Spawn2, &gm->Spawn3, &gm->Spawn4,
                                   &gm->Spawn5, &gm->Spawn6, &gm->Spawn7, &gm->Spawn8};
        for (int i = 0; i < 8; ++i) {
            spawns.push_back(Make(fmt::format("Spawn{}", i + 1)));
            spawns.back()->transform()->SetPosition({i * 1000.0f, 0, 5});
            *slots[i] = spawns.back()->transform();
        }
    }
    // A one-way chain of nodes at these points (and any extra connections).
    Graphway* Graph(const std::vector<Vector3>& nodes, int frameLimit = 100) {
        auto* root = Make("Graphway");
        root->SetActive(false);
        auto* nodeRoot = Make("Nodes", root);
        auto* connRoot = Make("Connections", root);
        for (size_t i = 0; i < nodes.size(); ++i) {
            auto* n = Make("Node", nodeRoot);
            n->transform()->SetPosition(nodes[i]);
            n->AddComponent<GraphwayNode>()->SetNodeID(static_cast<int>(i));
            if (i + 1 < nodes.size())
                Make("Conn", connRoot)
                    ->AddComponent<GraphwayConnection>()
                    ->SetConnectionData(static_cast<int>(i), static_cast<int>(i + 1),
                                        GraphwayConnectionTypes::Bidirectional);
        }
        graph = root->AddComponent<Graphway>();
        graph->pathfindFrameLimit = frameLimit;
        root->SetActive(true);
        return graph;
    }
    GraphwayGPS* MakeGps(const std::string& destination) {
        PlayerPrefs::SetString("Destination", destination);
        auto* o = Make("GPS");
        auto* line = o->AddComponent<LineRenderer>();
        auto* gps = o->AddComponent<GraphwayGPS>();
        gps->lineRenderer = line;
        gps->lineHeight = 0;
        return gps;
    }
    std::vector<Vector3> Line(GraphwayGPS* gps) const { return gps->lineRenderer->positions; }
};

void ExpectAt(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST_F(Gps, VehicleAndDestinationAtOneNodeDrawThreePoints) {
    Cities();
    Player({1010, 0, -3});  // nearest node 1, as is Spawn2 at (1000, 0, 5)
    Graph({{0, 0, 0}, {1000, 0, 0}, {5000, 0, 0}});
    GraphwayGPS* gps = MakeGps("Dua");
    Frames(3);
    auto line = Line(gps);
    ASSERT_EQ(line.size(), 3u);
    ExpectAt(line[0], player->transform()->Position());
    ExpectAt(line[1],
             spawns[1]->transform()->Position());  // the route's second waypoint: the requested target
    ExpectAt(line[2], spawns[1]->transform()->Position());
}

TEST_F(Gps, TheLineStartsAtTheVehicleAndRunsAlongTheRoute) {
    Cities();
    Player({-20, 0, 2});
    Graph({{0, 0, 0}, {500, 0, 0}, {1000, 0, 0}, {1500, 0, 0}, {2000, 0, 0}, {2500, 0, 0}, {3000, 0, 0}});
    GraphwayGPS* gps = MakeGps("Tiga");  // Spawn3 at x 2000
    Frames(3);
    auto line = Line(gps);
    // Route: node 0 (not drawn), 500 ... 2000, the target; the line: vehicle, 500 ... 2000, the
    // target, the marker's current position.
    ASSERT_EQ(line.size(), 7u);
    ExpectAt(line[0], player->transform()->Position());
    for (int i = 1; i <= 4; ++i) ExpectAt(line[static_cast<size_t>(i)], {i * 500.0f, 0, 0});
    ExpectAt(line[5], spawns[2]->transform()->Position());
    ExpectAt(line[6], spawns[2]->transform()->Position());
    EXPECT_NEAR(gps->routeLength(),
                Vec3::Distance(line[0], line[1]) + 1500 + Vec3::Distance(line[4], line[5]), 0.01f);
    // The vehicle moves on: the line's start follows it in the same frame.
    player->transform()->SetPosition({300, 0, 1});
    Frame();
    ExpectAt(Line(gps)[0], {300, 0, 1});
}

TEST_F(Gps, DestinationWordsChooseTheCityAndOthersDrawNothing) {
    const char* words[] = {"Satu", "Dua", "Tiga", "Empat", "Lima", "Enam", "Tujuh", "Delapan"};
    Cities();
    Player({-20, 0, 2});
    std::vector<Vector3> nodes;
    for (int i = 0; i <= 8; ++i) nodes.push_back({i * 1000.0f - 500, 0, 0});
    Graph(nodes);
    for (int i = 0; i < 8; ++i) {
        GraphwayGPS* gps = MakeGps(words[i]);
        Frames(3);
        ASSERT_FALSE(Line(gps).empty()) << words[i];
        ExpectAt(Line(gps).back(), spawns[static_cast<size_t>(i)]->transform()->Position());
        gps->gameObject()->SetActive(false);
    }
    for (const char* bad : {"", "Sembilan", "satu"}) {
        GraphwayGPS* gps = MakeGps(bad);
        Frames(3);
        EXPECT_TRUE(Line(gps).empty()) << "'" << bad << "'";
        EXPECT_EQ(gps->requestsMade(), 0);
        EXPECT_TRUE(graph->jobs.empty());
        gps->gameObject()->SetActive(false);
    }
}

TEST_F(Gps, OnlyOneRequestWaitsWhileASlowSearchRunsAndTheLineKeepsUp) {
    Cities();
    Player({-20, 0, 2});
    std::vector<Vector3> nodes;
    for (int i = 0; i < 300; ++i) nodes.push_back({i * 20.0f, 0, 0});
    Graph(nodes, 5);                     // a search from one end to the other takes about 60 frames
    GraphwayGPS* gps = MakeGps("Enam");  // x 5000
    size_t most = 0;
    for (int f = 0; f < 400; ++f) {
        player->transform()->SetPosition({f * 0.5f, 0, 2});
        Frame();
        most = std::max(most, graph->jobs.size());
        if (!Line(gps).empty()) ExpectAt(Line(gps)[0], player->transform()->Position());
    }
    EXPECT_EQ(most, 1u);
    EXPECT_GE(gps->requestsMade(), 5) << "asks again each time an answer has come";
    EXPECT_LE(gps->requestsMade(), 8);
    EXPECT_FALSE(Line(gps).empty());
}

TEST_F(Gps, ALostRouteIsLoggedAndTheLastOneStays) {
    Cities();
    Player({-20, 0, 2});
    // Two islands: nodes 0-1 near the cities 1 and 2, node 2 far off and unconnected.
    auto* root = Make("Graphway");
    root->SetActive(false);
    auto* nodeRoot = Make("Nodes", root);
    auto* connRoot = Make("Connections", root);
    const Vector3 at[] = {{0, 0, 0}, {1000, 0, 0}, {7000, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        auto* n = Make("Node", nodeRoot);
        n->transform()->SetPosition(at[i]);
        n->AddComponent<GraphwayNode>()->SetNodeID(i);
    }
    Make("Conn", connRoot)
        ->AddComponent<GraphwayConnection>()
        ->SetConnectionData(0, 1, GraphwayConnectionTypes::Bidirectional);
    graph = root->AddComponent<Graphway>();
    root->SetActive(true);
    GraphwayGPS* gps = MakeGps("Dua");
    Frames(3);
    ASSERT_EQ(Line(gps).size(), 4u);  // vehicle, node 1, the target, the marker
    const Vector3 middle = Line(gps)[1];
    // The destination marker moves beyond the unconnected node: no route from now on.
    spawns[1]->transform()->SetPosition({7010, 0, 0});
    log.Clear();
    Frames(5);
    EXPECT_GE(log.Count("Path to target position not found!"), 2);
    ASSERT_EQ(Line(gps).size(), 4u) << "the previous route";
    ExpectAt(Line(gps)[1], middle);
    ExpectAt(Line(gps)[3], {7010, 0, 0});  // its end still pinned to the marker
}

TEST(GpsDistanceText, TensOfMetresThenTenthsOfAKilometre) {
    struct Case {
        float m;
        const char* text;
    };
    for (const Case& c :
         {Case{0, "0 m"}, Case{4.9f, "0 m"}, Case{856, "860 m"}, Case{994, "990 m"}, Case{995, "1.0 km"},
          Case{4054.3f, "4.1 km"}, Case{12449, "12.4 km"}, Case{-3, "0 m"}})
        EXPECT_EQ(GpsDistanceLabel::Format(c.m), c.text) << c.m;
}

}  // namespace
}  // namespace ew::test
