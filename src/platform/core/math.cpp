/*
 * Implements the vector, quaternion, scalar and matrix helpers on top of glm. Angles enter and
 * leave in degrees and are turned into radians only around the trigonometric calls. Degenerate
 * input such as a zero-length axis mostly gets a fixed fallback, a zero vector or the identity
 * rotation, instead of a division by zero. The rotation functions build on the vector ones, and
 * the angle functions on Repeat and DeltaAngle.
 */
#include "platform/core/math.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfenv>
#include <cstdlib>
#include <limits>

namespace ew {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace Vec3 {
float Magnitude(const Vector3& v) {
    return std::sqrt(glm::dot(v, v));
}
float SqrMagnitude(const Vector3& v) {
    return glm::dot(v, v);
}
float Distance(const Vector3& a, const Vector3& b) {
    return Magnitude(a - b);
}
Vector3 Normalized(const Vector3& v) {
    float m = Magnitude(v);
    // The result below the threshold is exactly zero, which AngleAxis and LookRotation test for to
    // return identity.
    return m > 1e-5f ? v / m : Vector3(0);
}
float Dot(const Vector3& a, const Vector3& b) {
    return glm::dot(a, b);
}
Vector3 Cross(const Vector3& a, const Vector3& b) {
    return glm::cross(a, b);
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float dist = Magnitude(d);
    // Returning target itself avoids overshoot and rounding drift. The zero test still matters
    // when maxDelta is negative, as it prevents a division by zero below.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}
float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denom < 1e-15f) return 0;
    // Rounding can push the quotient slightly past 1, where acos would give NaN.
    float d = std::clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(d) * Mathf::Rad2Deg;
}
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float a = Angle(from, to);
    // The cross product shows on which side of from the vector to lies, relative to axis. From
    // forward to right about up, it is (0, 1, 0), so s is 1 and the result is +90.
    float s = Dot(axis, Cross(from, to));
    return s < 0 ? -a : a;
}
Vector3 Project(const Vector3& v, const Vector3& n) {
    float sq = Dot(n, n);
    if (sq < 1e-15f) return Vector3(0);
    // Dividing by the squared length means n need not be normalised: v = (3, 4, 0) and n = (0, 2,
    // 0) give n * (8 / 4) = (0, 4, 0).
    return n * (Dot(v, n) / sq);
}
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
    return v - Project(v, n);
}
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float sq = SqrMagnitude(v);
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}
Vector3 Scale(const Vector3& a, const Vector3& b) {
    return a * b;
}
}  // namespace Vec3

namespace Quat {
Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Vec3::Normalized(axis);
    if (n == Vector3(0)) return identity;
    return glm::angleAxis(degrees * Mathf::Deg2Rad, n);
}
Quaternion Euler(float x, float y, float z) {
    // Roll about z first, then pitch about x, then yaw about y: q = qy * qx * qz.
    return AngleAxis(y, Vec3::up) * AngleAxis(x, Vec3::right) * AngleAxis(z, Vec3::forward);
}
Quaternion Euler(const Vector3& d) {
    return Euler(d.x, d.y, d.z);
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, so this step keeps the result below
    // 360. An ordinary input such as -30 has already become 330.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

Vector3 EulerAngles(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; m[c][r] in glm.
    glm::mat3 m = glm::mat3_cast(q);
    // Row 1, column 2 (m21 in row-major) = -sin(pitch).
    float sp = -m[2][1];
    sp = std::clamp(sp, -1.0f, 1.0f);
    float x, y, z;
    // Near a vertical pitch, beyond about 89.2 degrees, the matrix entries used for yaw and roll
    // both shrink towards zero and atan2 would amplify noise.
    if (std::abs(sp) < 0.9999f) {
        x = std::asin(sp);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: put everything in yaw
        x = sp > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
        // At pitch +90 only yaw minus roll can be recovered, so yaw 50 with roll 20 reads back as
        // yaw 30 with roll 0. At -90 it is their sum.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Vec3::Normalized(forward);
    if (f == Vector3(0)) return identity;
    Vector3 r = Vec3::Cross(up, f);
    if (Vec3::SqrMagnitude(r) < 1e-12f) {
        // forward parallel to up: pick any perpendicular right axis
        r = Vec3::Cross(std::abs(f.y) < 0.9f ? Vec3::up : Vec3::forward, f);
    }
    r = Vec3::Normalized(r);
    // f and r are perpendicular unit vectors, so u needs no normalising. The up argument is only a
    // hint and need not be perpendicular to forward.
    Vector3 u = Vec3::Cross(f, r);
    glm::mat3 m(r, u, f);  // columns
    return glm::normalize(glm::quat_cast(m));
}

float Dot(const Quaternion& a, const Quaternion& b) {
    return glm::dot(a, b);
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle, hence the doubling below.
    float d = std::min(std::abs(Dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // Differences under about 0.16 degrees read as 0, which makes RotateTowards finish on its
    // target.
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Mathf::Clamp01(t)));
}
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // Negating b leaves its rotation unchanged but makes the blend take the shorter arc.
    Quaternion bb = Dot(a, b) < 0 ? -b : b;
    return glm::normalize(Quaternion(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                                     a.z + (bb.z - a.z) * t));
}
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // The step becomes a fraction of the whole angle: 30 degrees out of 90 gives t = 1/3, and the
    // cap at 1 stops it at the target.
    return glm::normalize(glm::slerp(from, to, std::min(1.0f, maxDegreesDelta / angle)));
}
Quaternion Inverse(const Quaternion& q) {
    return glm::inverse(q);
}
Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 f = Vec3::Normalized(from), t = Vec3::Normalized(to);
    float d = Vec3::Dot(f, t);
    if (d > 0.999999f) return identity;
    // For opposite vectors the cross product vanishes, so any perpendicular axis serves for the
    // half turn. World right is tried first, then up if f lies along x.
    if (d < -0.999999f) {
        Vector3 axis = Vec3::Cross(Vec3::right, f);
        if (Vec3::SqrMagnitude(axis) < 1e-6f) axis = Vec3::Cross(Vec3::up, f);
        return AngleAxis(180.0f, axis);
    }
    Vector3 axis = Vec3::Cross(f, t);
    // With w = 1 + cos and the cross product as the vector part, normalising yields the half-angle
    // quaternion. At 90 degrees, w = 1 and the axis has length 1, so w becomes 0.7071, the cosine
    // of 45 degrees.
    float w = 1.0f + d;
    return glm::normalize(Quaternion(w, axis.x, axis.y, axis.z));
}
}  // namespace Quat

namespace Mathf {
float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
float Repeat(float t, float length) {
    // floor rather than truncation makes negative input wrap upwards: -30 with length 360 gives
    // 330. The clamp absorbs rounding at the ends.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // Going from 350 to 10 gives 20 directly; from 10 to 350 the wrapped 340 becomes -20.
    if (d > 180.0f) d -= 360.0f;
    return d;
}
float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}
float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // The goal is expressed relative to current, so the result may leave 0..360: from 350 towards
    // 10 with maxDelta 15, it returns 365.
    return MoveTowards(current, current + d, maxDelta);
}
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // Folds a sawtooth of twice the length into a triangle: t = 4 with length 3 gives 3 - |4 - 3|
    // = 2.
    return length - std::abs(t - length);
}
float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A polynomial approximation of exp(-x), the decay of a critically damped spring over this
    // step.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance still to cover is how maxSpeed takes effect; target is then shifted to
    // match, and original keeps the real goal.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step has passed the real goal. The result then snaps to it and, for a positive
    // deltaTime, the velocity becomes 0.
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        velocity = (out - original) / deltaTime;
    }
    return out;
}
bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, about 0.001 at 1000, while the Epsilon term
    // provides a floor near zero.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), Epsilon * 8.0f);
}
float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}
float Round(float v) {
    return static_cast<float>(RoundHalfEven(v, 0));
}
int RoundToInt(float v) {
    return static_cast<int>(RoundHalfEven(v, 0));
}
double RoundHalfEven(double v, int decimals) {
    // Scale, round the binary value half to even, scale back: the same steps as the
    // decimal rounding the game's numbers were tuned with.
    double scale = std::pow(10.0, decimals);
    // nearbyint follows the current rounding mode, so ties go to even only under the default one:
    // 2.5 becomes 2 and 3.5 becomes 4.
    return std::nearbyint(v * scale) / scale;
}
double RoundHalfEvenDecimal(float v, int decimals) {
    // fmt prints the shortest text that reads back as the same float, so parsing it as a double
    // drops the float's binary excess before rounding.
    std::string shortest = fmt::format("{}", v);
    return RoundHalfEven(std::strtod(shortest.c_str(), nullptr), decimals);
}
int FloorToInt(float v) {
    return static_cast<int>(std::floor(v));
}
int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}
float Abs(float v) {
    return std::abs(v);
}
float Min(float a, float b) {
    return a < b ? a : b;
}
float Max(float a, float b) {
    return a > b ? a : b;
}
}  // namespace Mathf

Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
    // Scaling the rotation's columns equals multiplying by a scale matrix on the right, so points
    // are scaled first, then rotated, then translated.
    Matrix4x4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vector4(t, 1.0f);
    return m;
}
Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& p) {
    // w = 1 lets the translation column take part; MultiplyVector passes 0 to leave it out. There
    // is no perspective divide.
    return Vector3(m * Vector4(p, 1.0f));
}
Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& v) {
    return Vector3(m * Vector4(v, 0.0f));
}

}  // namespace ew
