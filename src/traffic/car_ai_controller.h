#pragma once
// The traffic car driver: steers the front wheels towards its lane point, eases its speed
// command towards the class speed, stops for red-light bodies ("LampuMerah") and for vehicles
// ahead, and gives the car back to its pool when far from the player, stuck, overturned or at
// the end of an open road. Fitted by the TrafficManager after the car's MovePath.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/physics/ray_bundle.h"
#include "traffic/pool/pool_fitted.h"

namespace ew {

class BoxCollider;
class CarController;
class MovePath;
class Rigidbody;
class WheelSet;

class CarAIController : public Behaviour, public VETRA::PoolFitted {
public:
    static constexpr float kLookAhead = 15;       // m, the front rays
    static constexpr float kCloseGap = 5;         // m, always stop nearer than this
    static constexpr float kFarFromPlayer = 450;  // m
    static constexpr float kMaxSteer = 20;        // degrees

    Ref<Rigidbody> rigbody;
    Ref<BoxCollider> bc;
    Ref<MovePath> movePath;
    Ref<CarController> carMove;
    Ref<WheelSet> wheelSet;
    Vector3 fwdVector{0, 0, 0};
    Vector3 LRVector{0, 0, 0};
    float moveSpeed = 26;  // m/s, set by the spawner
    float startSpeed = 0;
    float curMoveSpeed = 0;  // the throttle command and the speed cap
    float angleBetweenPoint = 0;
    bool tempStop = false;
    bool moveBrake = false;
    float maxAngleToMoveBreak = 20;  // degrees
    float walkPointThreshold = 10;   // m
    float waktu = 0;                 // s with the heading error above 60 degrees
    float waktuStop = 0;             // s with the command at 0
    float upTurnTimer = 0;           // s with fewer than 3 wheels on the ground
    Ref<GameObject> player;

    float MOVE_SPEED() const { return moveSpeed; }
    void SetMOVE_SPEED(float v) { moveSpeed = v; }
    float START_SPEED() const { return startSpeed; }
    float MaxAngle() const { return maxAngleToMoveBreak; }
    void SetMaxAngle(float v) { maxAngleToMoveBreak = v; }
    bool TEMP_STOP() const { return tempStop; }

    // Degrees from `a` to `b` about `axis`; positive is a right turn when the axis points up.
    static float AngleSigned(const Vector3& a, const Vector3& b, const Vector3& axis);
    // Traffic cars with a driver right now (the telemetry's live count).
    static int LiveCount() { return live_; }
    // Why a car last went back to its pool (for tests and telemetry).
    enum class Reason { None, Far, Heading, Standing, Overturned, RoadEnd };
    static Reason lastReason() { return lastReason_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    static void Reflect(TypeBuilder<CarAIController>& t);

    // One look-ahead: sets tempStop from the three front rays.
    void LookAhead();
    // One path update (may give the car back).
    void UpdatePath();
    void Drive();

private:
    // The three front rays read the broadphase once; one bundle serves every driver in turn (each
    // use starts afresh), so a new driver allocates nothing for it.
    static inline RayBundle rays_;
    void GiveBack(Reason why);
    bool gone_ = false;
    static inline int live_ = 0;
    static inline Reason lastReason_ = Reason::None;
};

}  // namespace ew
