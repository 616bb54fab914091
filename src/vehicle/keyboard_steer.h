#pragma once
// Steering from keys or a pad stick. A key is all or nothing, so instead of jumping to full lock
// the steer eases toward a lock that shrinks with speed (about the same sideways pull at every
// speed, as a driver would steer) and eases back to centre when the key is let go. The on-screen
// wheel, the buttons and tilt do not pass through here.
//
// DesktopControls writes `request` (-1 … 1) while keys are held; CarInput steps it once per
// physics step with the vehicle's speed and, while it is active, steers from it.
namespace ew {

class KeyboardSteer {
public:
    static inline float request = 0;  // -1 full left … 1 full right, 0 with no key held

    float lowSpeedKmh = 25;   // full lock up to here; above it the lock falls with speed squared
    float minLock = 0.1f;     // the lock never falls below this share of full lock
    float turnTime = 0.5f;    // seconds from centre to the lock at any speed
    float returnRate = 3.0f;  // steer units per second back toward centre (or down to the lock)

    float value = 0;  // the steer it gives, -1 … 1

    // Share of full lock a held key reaches at `kmh`.
    float Lock(float kmh) const;
    // Advances by `dt` seconds toward `req` (-1 … 1) at `kmh`; returns the new value.
    float Step(float req, float kmh, float dt);
    // Keys held, or the steer still on its way back to centre.
    bool active() const { return lastRequest_ != 0 || value != 0; }

private:
    float lastRequest_ = 0;
};

}  // namespace ew
