#pragma once
// One traffic road: its markers (`pathPoint`, in the order of forward travel) become a lane grid
// when the object becomes active, and from its first frame a spawner routine keeps the road
// populated around the player: an initial fill within 350 m, then a ring spawn between 350 and
// 450 m every `spawnPeriod` seconds. Cars come from the pools "Car1" ... "Car20" and get a fresh
// MovePath and CarAIController each time.
// Scene wiring: markers as children with TrafficPoint, listed in pathPoint; the cars' templates
// on layer 15 (the free-spot test looks there only).
#include <array>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace ew {

class CarAIController;
class Collider;
class GameManager;

class TrafficManager : public Behaviour {
public:
    // Scene settings
    int numberOfWays = 1;   // lanes: 1, 2 or 4
    float lineSpacing = 3;  // m, sideways lane offset unit
    bool loopPath = false;  // the last marker joins the first
    std::vector<Ref<Transform>> pathPoint;

    // Built
    std::array<int, 2> pointLength{0, 0};  // [0] = markers + 2 (columns); [1] unused
    std::vector<Vector3> points;           // numberOfWays x columns, row by row

    // Fixed
    static constexpr int layerMask = 0x8000;                        // layer 15 only
    static constexpr float spawnPeriod = 5;                         // s between ring spawns
    static constexpr float kInnerRadius = 350, kOuterRadius = 450;  // m
    static const std::array<std::string, 20> PoolLabels;            // "Car1" ... "Car20"

    Ref<GameManager> gameManager;
    Ref<GameObject> player;

    Vector3 getNextPoint(int lane, int index) const {
        return points[static_cast<size_t>(lane * pointLength[0] + index)];
    }
    Vector3 getStartPoint(int lane) const { return getNextPoint(lane, 1); }
    int getPointsTotal(int lane) const { return pointLength[static_cast<size_t>(lane == 0 ? 0 : 1)]; }
    int columns() const { return pointLength[0]; }

    // Builds the lane grid; the flag only asks for editor display, which this game has none of.
    void DrawCurved(bool draw);
    void SpawnAwal();
    void SpawnTraffic();
    // Whether a lane drives towards higher columns, by the game-scene controller's lane side.
    bool LaneForward(int lane) const;

    static void CarInitializeFast(CarAIController* driver);
    static void CarInitializeMid(CarAIController* driver);
    static void CarInitializeSlow(CarAIController* driver);

    // Authoring aids.
    void CreateWaypoint(const Vector3& position, const std::string& name);
    void AddWaypoint(GameObject* marker);
    void Clean();

    // When the last ring spawn ran (game time, s), for tests; -1 before the first.
    float lastRingSpawnTime() const { return lastRing_; }

    void OnEnable() override;
    void Start() override;
    static void Reflect(TypeBuilder<TrafficManager>& t);

private:
    enum class Speed { Fast, Mid, Slow };
    struct LaneRule {
        float freeRadius;
        int firstLabel, lastLabel;  // 1-based, inclusive
        Speed speed;
    };
    bool FillRule(int lane, LaneRule& out) const;
    bool RingRule(int lane, LaneRule& out) const;
    bool SpotFree(const Vector3& spot, float radius, const Vector3& playerPos);
    void SpawnAt(int lane, int column, const LaneRule& rule);
    void Pass(bool ring);
    Coroutine Spawner();

    std::vector<Collider*> overlap_;
    float lastRing_ = -1;
    bool started_ = false;
};

}  // namespace ew
