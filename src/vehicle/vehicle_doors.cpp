/*
 * Turns button presses into door movement, using two flags per group of parts. A press only flips
 * the asked-open flag. The next Update finds it equal to the closed flag, turns the target pose
 * once and flips the closed flag, so the two differ again and the target stays put. Each Update
 * also moves the parts some way toward their targets. Start must come first, because it reads the
 * closed poses that the turns build on.
 */
#include "vehicle/vehicle_doors.h"

#include "common/snd_player.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "vehicle/generate.h"

namespace ew {

namespace {
// Turned about the part's own axes: the turn goes after the current target.
void Turn(Quaternion& target, float degrees, const Vector3& axis) {
    target = target * Quat::AngleAxis(degrees, axis);
}

// Covers a share t of the gap that is left, not a fixed angle, so a part slows down as it nears
// its target.
void Ease(Transform* part, const Quaternion& target, float t) {
    if (part) part->SetLocalRotation(Quat::Lerp(part->LocalRotation(), target, t));
}

void TakePose(Transform* part, Quaternion& target) {
    if (part) target = part->LocalRotation();
}
}  // namespace

// Without this the targets would keep their identity default and Update would pull the parts away
// from their modelled poses.
void VehicleDoors::Start() {
    TakePose(PintuKiri, Rotasi_Pintu_Kiri);
    TakePose(PintuDouble1, Rotasi_Pintu_Double1);
    TakePose(PintuDouble2, Rotasi_Pintu_Double2);
    TakePose(PintuKanan, Rotasi_Pintu_Kanan);
    TakePose(PintuAtas, Rotasi_Pintu_Atas);
    TakePose(PintuBawah, Rotasi_Pintu_Bawah);
}

void VehicleDoors::Update() {
    // By default closed is true and asked is false, so nothing turns; after one press both are
    // true and the door opens. Two presses between Updates cancel out.
    if (rotateKiri == kiri) {  // asked open while closed, or closed while open
        float s = rotateKiri ? 1.0f : -1.0f;
        // The left door and both double leaves follow one request. Opening turns them by 75, -75
        // and 165 degrees; closing applies the opposite turns, which brings the targets back to
        // the closed poses.
        Turn(Rotasi_Pintu_Kiri, s * kKiri, Vec3::up);
        Turn(Rotasi_Pintu_Double1, s * kDouble1, Vec3::up);
        Turn(Rotasi_Pintu_Double2, s * kDouble2, Vec3::up);
        kiri = !kiri;
    }
    if (rotateKanan == kanan) {
        Turn(Rotasi_Pintu_Kanan, (rotateKanan ? 1.0f : -1.0f) * kKanan, Vec3::up);
        kanan = !kanan;
    }
    if (rotateAtas == atas) {
        Turn(Rotasi_Pintu_Atas, (rotateAtas ? 1.0f : -1.0f) * kAtas, Vec3::left);
        atas = !atas;
    }
    if (rotateBawah == bawah) {
        Turn(Rotasi_Pintu_Bawah, (rotateBawah ? 1.0f : -1.0f) * kBawah, Vec3::left);
        bawah = !bawah;
    }
    // At 60 frames a second t is 2/60, about 0.033, so roughly 13% of the gap is left after one
    // second.
    const float t = kEaseRate * Time::deltaTime;
    Ease(PintuKiri, Rotasi_Pintu_Kiri, t);
    Ease(PintuDouble1, Rotasi_Pintu_Double1, t);
    Ease(PintuDouble2, Rotasi_Pintu_Double2, t);
    Ease(PintuKanan, Rotasi_Pintu_Kanan, t);
    Ease(PintuAtas, Rotasi_Pintu_Atas, t);
    Ease(PintuBawah, Rotasi_Pintu_Bawah, t);
}

// A press in mid-swing turns the target back at the next Update, and the part reverses from where
// it is.
void VehicleDoors::BukaPintuKiri() {
    rotateKiri = !rotateKiri;
    SndPlayer::playClick();
}
void VehicleDoors::BukaPintuKanan() {
    rotateKanan = !rotateKanan;
    SndPlayer::playClick();
}
void VehicleDoors::BukaPintuAtas() {
    rotateAtas = !rotateAtas;
    SndPlayer::playClick();
}
void VehicleDoors::BukaPintuBawah() {
    rotateBawah = !rotateBawah;
    SndPlayer::playClick();
}

void VehicleDoors::Generate() {
    // A model without the part gets the "Dummy" stand-in; with neither the field is left as is.
    auto part = [this](Ref<Transform>& field, const char* name) {
        Transform* t = FindPartByName(this, name);
        if (!t) t = FindPartByName(this, "Dummy");
        if (t) field = t;
    };
    part(PintuKiri, "Pintu_Kiri");
    part(PintuKanan, "Pintu_Kanan");
    part(PintuAtas, "Pintu_Mesin");
    part(PintuBawah, "Pintu_Bagasi");
}

void VehicleDoors::Reflect(TypeBuilder<VehicleDoors>& t) {
    t.Field("PintuKiri", &VehicleDoors::PintuKiri)
        .Field("PintuDouble1", &VehicleDoors::PintuDouble1)
        .Field("PintuDouble2", &VehicleDoors::PintuDouble2)
        .Field("PintuKanan", &VehicleDoors::PintuKanan)
        .Field("PintuAtas", &VehicleDoors::PintuAtas)
        .Field("PintuBawah", &VehicleDoors::PintuBawah)
        .Field("Rotasi_Pintu_Kiri", &VehicleDoors::Rotasi_Pintu_Kiri)
        .Field("Rotasi_Pintu_Double1", &VehicleDoors::Rotasi_Pintu_Double1)
        .Field("Rotasi_Pintu_Double2", &VehicleDoors::Rotasi_Pintu_Double2)
        .Field("Rotasi_Pintu_Kanan", &VehicleDoors::Rotasi_Pintu_Kanan)
        .Field("Rotasi_Pintu_Atas", &VehicleDoors::Rotasi_Pintu_Atas)
        .Field("Rotasi_Pintu_Bawah", &VehicleDoors::Rotasi_Pintu_Bawah)
        .Field("kiri", &VehicleDoors::kiri)
        .Field("kanan", &VehicleDoors::kanan)
        .Field("atas", &VehicleDoors::atas)
        .Field("bawah", &VehicleDoors::bawah)
        .Field("rotateKiri", &VehicleDoors::rotateKiri)
        .Field("rotateKanan", &VehicleDoors::rotateKanan)
        .Field("rotateAtas", &VehicleDoors::rotateAtas)
        .Field("rotateBawah", &VehicleDoors::rotateBawah)
        .Method("BukaPintuKiri", &VehicleDoors::BukaPintuKiri)
        .Method("BukaPintuKanan", &VehicleDoors::BukaPintuKanan)
        .Method("BukaPintuAtas", &VehicleDoors::BukaPintuAtas)
        .Method("BukaPintuBawah", &VehicleDoors::BukaPintuBawah)
        .Method("Generate", &VehicleDoors::Generate);
}

}  // namespace ew
