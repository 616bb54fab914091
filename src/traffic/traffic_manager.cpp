/*
 * Turns a road's markers into a grid of lane points and spawns pooled cars on those points around
 * the player. Enabling builds the grid; the spawner routine then looks up the controller and
 * player, runs the fill pass once and repeats the ring pass. Both passes share one loop: a rule
 * per lane gives the clearance, car labels and speed, a distance band picks the columns, and a
 * free-spot test precedes each spawn. The grid must exist before any point is read, and lane
 * direction depends on the controller that the routine found.
 */
#include "traffic/traffic_manager.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "scene/game_manager.h"
#include "traffic/car_ai_controller.h"
#include "traffic/move_path.h"
#include "traffic/pool/recycler_manager.h"
#include "traffic/traffic_point.h"
#include "traffic/traffic_random.h"

namespace ew {

namespace {
// The free-spot test sees only the traffic layer, where the player's vehicle is not; a spot this
// much nearer to the vehicle than the free radius would put a car inside or against it.
constexpr float kPlayerClearance = 8;  // m
}  // namespace

// Index k holds the label numbered k + 1, so "Car1" is at 0 and "Car20" at 19. SpawnAt therefore
// subtracts 1 from the label number it draws.
const std::array<std::string, 20> TrafficManager::PoolLabels = [] {
    std::array<std::string, 20> a;
    for (int k = 0; k < 20; ++k) a[static_cast<size_t>(k)] = "Car" + std::to_string(k + 1);
    return a;
}();

void TrafficManager::Reflect(TypeBuilder<TrafficManager>& t) {
    t.Field("numberOfWays", &TrafficManager::numberOfWays)
        .Field("lineSpacing", &TrafficManager::lineSpacing)
        .Field("loopPath", &TrafficManager::loopPath)
        .Field("pathPoint", &TrafficManager::pathPoint);
}

// Rebuilds the grid from scratch. Empty marker references are dropped first, so the column count
// follows the markers that still exist.
void TrafficManager::DrawCurved(bool /*draw*/) {
    std::vector<Vector3> p;
    p.reserve(pathPoint.size());
    for (const auto& m : pathPoint)
        if (Transform* t = m.get()) p.push_back(t->Position());
    points.clear();
    pointLength = {0, 0};
    const int n = static_cast<int>(p.size());
    // Returning here leaves `points` empty, which Pass takes as a road with nothing to spawn on.
    if (n < 2 || numberOfWays < 1) return;
    // Markers fill columns 1 to n. Columns 0 and n + 1 are copies of the end markers, so a step
    // past either end still reads inside the lane's own row.
    const int cols = n + 2;
    pointLength[0] = cols;
    points.assign(static_cast<size_t>(numberOfWays * cols), Vec3::zero);
    const float L = lineSpacing;
    auto at = [&](int lane, int col) -> Vector3& { return points[static_cast<size_t>(lane * cols + col)]; };
    for (int i = 0; i < n; ++i) {
        Vector3 prev = i > 0 ? p[static_cast<size_t>(i - 1)] : (loopPath ? p.back() : p.front());
        Vector3 next = i + 1 < n ? p[static_cast<size_t>(i + 1)] : (loopPath ? p.front() : p.back());
        // Points against forward travel. With prev at z = 0 and next at z = 10, d is (0, 0, -10)
        // and s becomes (-1, 0, 0), the left side when facing +z. At an open end the marker stands
        // in for its missing neighbour, so one segment alone sets the direction.
        Vector3 d = prev - next;
        // d turned 90 degrees about up (+z to +x): the left of the forward direction.
        Vector3 s = Vec3::Normalized(Vector3(d.z, d.y, -d.x));
        const Vector3 P = p[static_cast<size_t>(i)];
        const int c = i + 1;
        switch (numberOfWays) {
            case 1:
                at(0, c) = P;
                break;
            case 2:
                at(0, c) = P + s * L;
                at(1, c) = P - s * L;
                break;
            case 3:
                break;  // no layout for three lanes: they stay at the origin
            case 4:
                // With a spacing of 3 m, lanes 0 and 1 run 3 m either side of the markers and
                // lanes 2 and 3 run 7.5 m out.
                at(0, c) = P + s * L;
                at(1, c) = P - s * L;
                at(2, c) = P + s * (2.5f * L);
                at(3, c) = P - s * (2.5f * L);
                break;
            default:
                // Five or more: lanes alternate sides at growing offsets from lane 0, which
                // itself is never filled.
                for (int k = 1; k < numberOfWays; ++k) {
                    float sign = (k % 2) ? -1.0f : 1.0f;
                    const int step = (k + 1) / 2;  // lanes 1 and 2 one spacing out, 3 and 4 two
                    at(k, c) = at(0, c) + s * (L * sign * static_cast<float>(step));
                }
                break;
        }
    }
    for (int lane = 0; lane < numberOfWays; ++lane) {
        at(lane, 0) = at(lane, 1);
        at(lane, n + 1) = at(lane, n);
    }
}

// Even lanes lie left of the markers in the two-lane and four-lane layouts, so they run forward
// when traffic keeps left and odd lanes do when it keeps right. No controller counts as keeping
// left.
bool TrafficManager::LaneForward(int lane) const {
    LajurTraffic side = gameManager ? gameManager->lajurTraffic : LajurTraffic::LajurKiri;
    bool even = lane % 2 == 0;
    return (even && side == LajurTraffic::LajurKiri) || (!even && side == LajurTraffic::LajurKanan);
}

void TrafficManager::CarInitializeFast(CarAIController* d) {
    d->moveSpeed = Mathf::Clamp(26.0f, 0.0f, 30.0f);
}
void TrafficManager::CarInitializeMid(CarAIController* d) {
    d->moveSpeed = Mathf::Clamp(26.0f, 0.0f, 30.0f);
}
void TrafficManager::CarInitializeSlow(CarAIController* d) {
    d->moveSpeed = Mathf::Clamp(17.0f, 0.0f, 30.0f);
}

// Goes by lane number alone, whatever the lane count. On false, `out` is not written and the
// caller skips the lane.
bool TrafficManager::FillRule(int lane, LaneRule& out) const {
    if (lane <= 1)
        out = {10, 1, 15, Speed::Fast};
    else if (lane <= 3)
        out = {5, 12, 20, Speed::Slow};
    else
        return false;
    return true;
}

// Chooses by lane count first, then by lane. A count without a case gives false, so such a road
// gets no ring spawns.
bool TrafficManager::RingRule(int lane, LaneRule& out) const {
    switch (numberOfWays) {
        case 1:
            if (lane != 0) return false;
            out = {25, 12, 20, Speed::Slow};
            return true;
        case 2:
            if (lane == 0)
                out = {25, 1, 15, Speed::Mid};
            else if (lane == 1)
                out = {10, 1, 15, Speed::Mid};
            else
                return false;
            return true;
        case 4:
            if (lane <= 1)
                out = {25, 1, 15, Speed::Fast};
            else if (lane <= 3)
                out = {8, 11, 20, Speed::Slow};
            else
                return false;
            return true;
        default:
            return false;
    }
}

bool TrafficManager::SpotFree(const Vector3& spot, float radius, const Vector3& playerPos) {
    // For a free radius of 25 m the player must be at least 33 m away.
    if (Vec3::Distance(spot, playerPos) < radius + kPlayerClearance) return false;
    PhysicsWorld* pw = PhysicsWorld::Current();
    // Without a physics world there is nothing to overlap, so only the distance to the player
    // counts.
    if (!pw) return true;
    return pw->OverlapSphereNonAlloc(spot, radius, overlap_, layerMask, QueryTriggerInteraction::UseGlobal) ==
           0;
}

void TrafficManager::SpawnAt(int lane, int column, const LaneRule& rule) {
    const std::string& label =
        PoolLabels[static_cast<size_t>(TrafficRandomInt(rule.firstLabel, rule.lastLabel) - 1)];
    const Vector3 spot = getNextPoint(lane, column);
    GameObject* car = VETRA::RecyclerManager::Spawn(label, spot, Quat::identity);
    // When the pool hands out no car, this spot stays empty for this pass.
    if (!car) return;
    // A parked car keeps the velocity it was parked with; it starts standing.
    if (auto* rb = car->GetComponent<Rigidbody>()) {
        rb->SetVelocity(Vec3::zero);
        rb->SetAngularVelocity(Vec3::zero);
    }
    auto* path = car->AddComponent<MovePath>();
    auto* driver = car->AddComponent<CarAIController>();
    switch (rule.speed) {
        case Speed::Fast:
            CarInitializeFast(driver);
            break;
        case Speed::Mid:
            CarInitializeMid(driver);
            break;
        case Speed::Slow:
            CarInitializeSlow(driver);
            break;
    }
    const bool fwd = LaneForward(lane);
    path->trafficManager = this;
    path->InitStartPosition(lane, column, loopPath, fwd);
    Vector3 dir = getNextPoint(lane, fwd ? column + 1 : column - 1) - spot;
    // At either end the neighbour column is a copy of this one: face away from the other
    // neighbour instead, along the lane.
    if (Vec3::SqrMagnitude(dir) < 1e-6f) dir = spot - getNextPoint(lane, fwd ? column - 1 : column + 1);
    // If both neighbours coincide with the spot there is no direction to face, and the car keeps
    // its spawn rotation.
    if (Vec3::SqrMagnitude(dir) > 1e-6f) car->transform()->SetRotation(Quat::LookRotation(dir));
}

// Runs one sweep over the grid: the ring pass when `ring` is true, otherwise the initial fill. It
// builds the grid if that is still empty and does nothing without a player.
void TrafficManager::Pass(bool ring) {
    if (points.empty()) DrawCurved(false);
    if (points.empty() || !player) return;
    const int n = pointLength[0] - 2;
    // Of ten markers, a pass tries columns 1 to 9; only the ring pass on a looped road also tries
    // column 10, from which the loop leads on to the first.
    const int last = ring && loopPath ? n : n - 1;
    for (int lane = 0; lane < numberOfWays; ++lane) {
        LaneRule rule;
        if (!(ring ? RingRule(lane, rule) : FillRule(lane, rule))) continue;
        GameObject* pl = player.get();
        if (!pl) return;
        const Vector3 pp = pl->transform()->Position();
        for (int k = 1; k <= last; ++k) {
            const Vector3 spot = getNextPoint(lane, k);
            const float d = Vec3::Distance(spot, pp);
            // All bounds are strict, so a spot at exactly 350 m belongs to neither pass.
            const bool inRange = ring ? (d > kInnerRadius && d < kOuterRadius) : d < kInnerRadius;
            if (!inRange || !SpotFree(spot, rule.freeRadius, pp)) continue;
            SpawnAt(lane, k, rule);
        }
    }
}

void TrafficManager::SpawnAwal() {
    Pass(false);
}

void TrafficManager::SpawnTraffic() {
    // Stamped before the pass, so the time advances even when no car is placed.
    lastRing_ = Time::time;
    Pass(true);
}

// On the first enabling `started_` is still false and Start launches the routine, which keeps a
// second spawner from running beside it.
void TrafficManager::OnEnable() {
    DrawCurved(false);
    // Coming back after being switched off: the routine stopped with it.
    if (started_) StartCoroutine(Spawner());
}

void TrafficManager::Start() {
    started_ = true;
    StartCoroutine(Spawner());
}

// Ends at once if the controller or the player is not found; enabling the object again starts a
// new search and another initial fill. The first ring pass follows the fill without a wait.
Coroutine TrafficManager::Spawner() {
    GameObject* gc = GameObject::FindWithTag("GameController");
    gameManager = gc ? gc->GetComponent<GameManager>() : nullptr;
    player = GameObject::FindWithTag("Player");
    if (!gc || !player) co_return;
    SpawnAwal();
    for (;;) {
        SpawnTraffic();
        co_await WaitForSeconds{spawnPeriod + Time::deltaTime};
    }
}

// The new marker goes to the end of the list, so it becomes the furthest one in forward travel.
// The grid does not change until DrawCurved runs again.
void TrafficManager::CreateWaypoint(const Vector3& position, const std::string& name) {
    auto* g = new GameObject(name);
    g->transform()->SetParent(transform(), false);
    g->transform()->SetPosition(position);
    g->AddComponent<TrafficPoint>();
    pathPoint.emplace_back(g->transform());
}

void TrafficManager::AddWaypoint(GameObject* marker) {
    if (marker) pathPoint.emplace_back(marker->transform());
}

// The remaining markers keep their order, which is the order of travel.
void TrafficManager::Clean() {
    std::erase_if(pathPoint, [](const Ref<Transform>& r) { return !r; });
}

}  // namespace ew
