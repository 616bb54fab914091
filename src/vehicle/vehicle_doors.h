#pragma once
// Swings the passenger doors, the engine cover and the luggage door. Each press flips a part's
// open request; the part's target pose is turned once per change and the part eases toward it.
//
// Scene wiring (on the vehicle root): PintuKiri, PintuKanan, PintuAtas, PintuBawah are the door
// pivots (Generate finds "Pintu_Kiri", "Pintu_Kanan", "Pintu_Mesin", "Pintu_Bagasi", or "Dummy");
// PintuDouble1/2 are the leaves of a double door on the left side, set by hand. Each pivot's
// pose at start is its closed pose. Missing parts are skipped.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace ew {

class VehicleDoors : public Behaviour {
public:
    // Turn applied to a part's target on opening (closing applies the opposite), degrees.
    static constexpr float kKiri = 75, kDouble1 = -75, kDouble2 = 165, kKanan = -75, kAtas = -75, kBawah = 60;
    static constexpr float kEaseRate = 2;  // interpolation factor per second of frame time

    Ref<Transform> PintuKiri, PintuDouble1, PintuDouble2;
    Ref<Transform> PintuKanan;
    Ref<Transform> PintuAtas;
    Ref<Transform> PintuBawah;

    Quaternion Rotasi_Pintu_Kiri = Quat::identity, Rotasi_Pintu_Double1 = Quat::identity,
               Rotasi_Pintu_Double2 = Quat::identity, Rotasi_Pintu_Kanan = Quat::identity,
               Rotasi_Pintu_Atas = Quat::identity, Rotasi_Pintu_Bawah = Quat::identity;

    // The part is in its closed pose.
    bool kiri = true, kanan = true, atas = true, bawah = true;
    // The part has been asked to be open.
    bool rotateKiri = false, rotateKanan = false, rotateAtas = false, rotateBawah = false;

    void BukaPintuKiri();
    void BukaPintuKanan();
    void BukaPintuAtas();
    void BukaPintuBawah();

    // Model preparation (not used in play).
    void Generate();

    void Start() override;
    void Update() override;
    static void Reflect(TypeBuilder<VehicleDoors>& t);
};

}  // namespace ew
