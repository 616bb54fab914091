// A chunk change spreads its work over frames, and the next chunk is whole (every object awake
// and started, its ground in the physics world) before the bus is set down in it.
#include <map>
#include <sstream>

#include "game_scene_fixture.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"

namespace ew {
namespace {

using test::GameScene;

struct Pieces {
    std::map<int, int> awakes, starts;  // frame -> count
    int started = 0;
};
Pieces g_pieces;

// A piece of road: records when it wakes and starts.
class StreamedPiece : public Behaviour {
public:
    void Awake() override { ++g_pieces.awakes[Time::frameCount]; }
    void Start() override {
        ++g_pieces.starts[Time::frameCount];
        ++g_pieces.started;
    }
    static void Reflect(TypeBuilder<StreamedPiece>&) {}
};

int MostInOneFrame(const std::map<int, int>& perFrame) {
    int most = 0;
    for (auto& [frame, n] : perFrame) most = std::max(most, n);
    return most;
}

class ChunkStreaming : public GameScene {
public:
    static constexpr int kPieces = 200;
    static constexpr size_t kSteps = 20;
    ChunkStreaming() {
        TypeRegistry::Register<StreamedPiece>("StreamedPiece");
        g_pieces = {};
        // As the game runs with a fixed frame time: steps counted, the file waited for.
        SceneManager::SetWaitForParse(true);
        SceneManager::SetAsyncBudget(kSteps);
    }
    ~ChunkStreaming() override {
        SceneManager::SetWaitForParse(false);
        SceneManager::SetAsyncBudget(0);
    }
    // Chunk 2 with a road of slabs under a plain group, covering its west entry points.
    void WriteRoadChunk() {
        WriteChunk(2);
        const auto path = assets / "scenes" / "Terrain 2.scene.json";
        std::stringstream file;
        file << std::ifstream(path).rdbuf();
        std::string text = file.str();
        std::string road = R"(,{"id": 100, "name": "Roads"})";
        for (int i = 0; i < kPieces; ++i)
            road += fmt::format(
                R"(,{{"id": {}, "name": "Slab {}", "parent": 100, "transform": {{"position": [{}, 0, 10]}},
                    "components": [{{"type": "BoxCollider", "fields": {{"size": [20, 1, 60]}}}},
                                   {{"type": "StreamedPiece"}}]}})",
                101 + i, i, 4000 + 20 * i);
        text.insert(text.rfind("]}"), road);
        std::ofstream(path) << text;
    }
};

TEST_F(ChunkStreaming, TheNextChunkWakesAShareAFrameAndIsWholeWhenTheBusArrives) {
    WriteChunk(1);
    WriteRoadChunk();
    Build({100, 200, 300, 400, 500, 600, 700, 800});
    Go();
    ASSERT_TRUE(RunUntil([&] { return gm->Esquina.get() != nullptr; }));
    Player()->transform()->SetPosition({3990, 1, 0});
    ASSERT_TRUE(RunUntil([&] { return gm->sensorID == 1; }, 10));
    Seconds(1.1);
    gm->TombolNextMap();

    int arrived = -1, startedThen = 0;
    bool ground = false;
    ASSERT_TRUE(RunUntil([&] {
        const Vector3 p = Player()->transform()->Position();
        if (p.x < 4000) return false;
        arrived = Time::frameCount;
        startedThen = g_pieces.started;
        RaycastHit hit;
        ground = Physics::Raycast(p + Vector3(0, 5, 0), {0, -1, 0}, hit, 20) && hit.collider &&
                 hit.collider->gameObject()->scene() == gm->Esquina->scene();
        return true;
    }));
    EXPECT_EQ(startedThen, kPieces) << "every piece started before the bus was set down";
    EXPECT_TRUE(ground) << "the road under the entry point is in the physics world";
    EXPECT_LE(MostInOneFrame(g_pieces.awakes), static_cast<int>(kSteps));
    EXPECT_GE(g_pieces.awakes.size(), static_cast<size_t>(kPieces) / kSteps);
    EXPECT_LE(MostInOneFrame(g_pieces.starts), static_cast<int>(kSteps));
    EXPECT_LT(g_pieces.starts.rbegin()->first, arrived);

    // The chunk left behind goes, every object of it, and the one the bus is in stays.
    EXPECT_FALSE(Loaded("Terrain 1"));
    auto gone = [&] {
        for (auto& s : world->Scenes())
            if (s->name() == "Terrain 1") return false;
        return true;
    };
    ASSERT_TRUE(RunUntil(gone, 600));
    EXPECT_TRUE(Loaded("Terrain 2"));
}

}  // namespace
}  // namespace ew
