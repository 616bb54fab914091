/*
 * Switches lamps at once, by giving the lamp meshes another material and showing or hiding light
 * objects. LampuOn is the state the others lean on: high beam, brake and reverse each have a call
 * that lights and a call that ends it, and the ending call works out from LampuOn what the lamp
 * goes back to. Front and rear lamps are shared between these uses, so the latest call decides
 * what is seen. The indicators keep their own three flags, and the strobe stands apart from the
 * rest.
 */
#include "vehicle/vehicle_lamp.h"

#include "common/snd_player.h"
#include "vehicle/color_img.h"

namespace ew {

namespace {
// The null checks here and in Show let a vehicle without some of the lamps use the same button
// methods.
void Put(MeshRenderer* r, Material* m) {
    if (r) r->SetSharedMaterial(m);
}
void Show(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
}  // namespace

// Hidden objects agree with the flags' default of false, so the first press of a toggle lights its
// lamps. The lamp materials stay as modelled until a button method writes them.
void VehicleLamp::Awake() {
    Show(LampuNyalaDepan, false);
    Show(LampuNyalaBelakang, false);
    Show(LampuJauh, false);
    Show(Reting, false);
}

void VehicleLamp::TombolLampuUtama() {
    // isShowing is what gets flipped and LampuOn is a copy of it, so writing LampuOn alone lasts
    // only until the next press.
    isShowing = !isShowing;
    LampuOn = isShowing;
    Show(LampuNyalaDepan, LampuOn);
    Show(LampuNyalaBelakang, LampuOn);
    Put(LampuDepan, LampuOn ? LampuPutih : LampuMati);
    Put(LampuBelakang, LampuOn ? LampuMerah : LampuMati);
    Put(LampuBelakangG, LampuOn ? LampuMerah : LampuMati);
    ColorImg::SetColorAll(LampuOn ? 1 : 0);
    SndPlayer::playBeep();
}

// Lights the front lamp even with the main lamps off. LampuOn is left alone so that
// TombolLampuJauhMati can tell whether the lamp stays white or goes dark.
void VehicleLamp::TombolLampuJauh() {
    Put(LampuDepan, LampuPutih);
    Show(LampuJauh, true);
    SndPlayer::playClick();
}

void VehicleLamp::TombolLampuJauhMati() {
    Show(LampuJauh, false);
    Put(LampuDepan, LampuOn ? LampuPutih : LampuMati);
}

// Brake light uses the same red material and glow object as the tail lamps, so the release must
// check LampuOn before turning them off.
void VehicleLamp::TombolLampuRem() {
    Show(LampuNyalaBelakang, true);
    Put(LampuBelakang, LampuMerah);
    Put(LampuBelakangG, LampuMerah);
}

void VehicleLamp::TombolLampuRemMati() {
    Show(LampuNyalaBelakang, LampuOn);
    Put(LampuBelakang, LampuOn ? LampuMerah : LampuMati);
    Put(LampuBelakangG, LampuOn ? LampuMerah : LampuMati);
}

// Only the first rear part turns white; LampuBelakangG and the glow object keep their state.
void VehicleLamp::TombolLampuMundur() {
    Put(LampuBelakang, LampuPutih);
}

void VehicleLamp::TombolLampuMundurMati() {
    Put(LampuBelakang, LampuOn ? LampuMerah : LampuMati);
}

// Changes materials only; the callers keep the flags and the Reting object in step.
void VehicleLamp::SetLeft(Material* m) {
    Put(LampuRetingKiri, m);
    Put(LampuRetingKiriG, m);
}

void VehicleLamp::SetRight(Material* m) {
    Put(LampuRetingKanan, m);
    Put(LampuRetingKananG, m);
}

// Indicator states Off, Left, Right, Hazard: at most one of the three flags is set.
void VehicleLamp::TombolLampuKiri() {
    // The right side goes dark whatever the state was. From Hazard, a press here takes the else
    // branch: left stays yellow, isHazard clears, and the result is Left.
    SetRight(LampuMati);
    if (isKiri) {
        isKiri = false;
        SetLeft(LampuMati);
        Show(Reting, false);
    } else {
        isKiri = true;
        isKanan = isHazard = false;
        SetLeft(LampuKuning);
        // One object serves both sides, so it is shown in Left, Right and Hazard alike.
        Show(Reting, true);
    }
    SndPlayer::playClick();
}

void VehicleLamp::TombolLampuKanan() {
    SetLeft(LampuMati);
    if (isKanan) {
        isKanan = false;
        SetRight(LampuMati);
        Show(Reting, false);
    } else {
        isKanan = true;
        isKiri = isHazard = false;
        SetRight(LampuKuning);
        Show(Reting, true);
    }
    SndPlayer::playClick();
}

// Switching hazard off leads to Off, not back to an earlier Left or Right, because those flags
// were cleared when hazard came on.
void VehicleLamp::TombolLampuHazard() {
    if (isHazard) {
        isHazard = false;
        SetLeft(LampuMati);
        SetRight(LampuMati);
        Show(Reting, false);
    } else {
        isHazard = true;
        isKiri = isKanan = false;
        SetLeft(LampuKuning);
        SetRight(LampuKuning);
        Show(Reting, true);
    }
    SndPlayer::playClick();
}

// Touches no other lamp or flag, so the strobe can run in any indicator or main lamp state.
void VehicleLamp::TombolLampuStrobo() {
    isStrobo = !isStrobo;
    Material* m = isStrobo ? LampuStroboOn : LampuStroboOff;
    Put(StroboLamp, m);
    Put(StroboList, m);
}

void VehicleLamp::Reflect(TypeBuilder<VehicleLamp>& t) {
    t.Field("LampuDepan", &VehicleLamp::LampuDepan)
        .Field("LampuBelakang", &VehicleLamp::LampuBelakang)
        .Field("LampuBelakangG", &VehicleLamp::LampuBelakangG)
        .Field("LampuRetingKiri", &VehicleLamp::LampuRetingKiri)
        .Field("LampuRetingKiriG", &VehicleLamp::LampuRetingKiriG)
        .Field("LampuRetingKanan", &VehicleLamp::LampuRetingKanan)
        .Field("LampuRetingKananG", &VehicleLamp::LampuRetingKananG)
        .Field("StroboLamp", &VehicleLamp::StroboLamp)
        .Field("StroboList", &VehicleLamp::StroboList)
        .Field("LampuNyalaDepan", &VehicleLamp::LampuNyalaDepan)
        .Field("LampuNyalaBelakang", &VehicleLamp::LampuNyalaBelakang)
        .Field("LampuJauh", &VehicleLamp::LampuJauh)
        .Field("Reting", &VehicleLamp::Reting)
        .Field("LampuMati", &VehicleLamp::LampuMati)
        .Field("LampuKuning", &VehicleLamp::LampuKuning)
        .Field("LampuMerah", &VehicleLamp::LampuMerah)
        .Field("LampuPutih", &VehicleLamp::LampuPutih)
        .Field("LampuStroboOff", &VehicleLamp::LampuStroboOff)
        .Field("LampuStroboOn", &VehicleLamp::LampuStroboOn)
        .Field("LampuOn", &VehicleLamp::LampuOn)
        .Field("isShowing", &VehicleLamp::isShowing)
        .Field("isKiri", &VehicleLamp::isKiri)
        .Field("isKanan", &VehicleLamp::isKanan)
        .Field("isHazard", &VehicleLamp::isHazard)
        .Field("isStrobo", &VehicleLamp::isStrobo)
        .Method("TombolLampuUtama", &VehicleLamp::TombolLampuUtama)
        .Method("TombolLampuJauh", &VehicleLamp::TombolLampuJauh)
        .Method("TombolLampuJauhMati", &VehicleLamp::TombolLampuJauhMati)
        .Method("TombolLampuRem", &VehicleLamp::TombolLampuRem)
        .Method("TombolLampuRemMati", &VehicleLamp::TombolLampuRemMati)
        .Method("TombolLampuMundur", &VehicleLamp::TombolLampuMundur)
        .Method("TombolLampuMundurMati", &VehicleLamp::TombolLampuMundurMati)
        .Method("TombolLampuKiri", &VehicleLamp::TombolLampuKiri)
        .Method("TombolLampuKanan", &VehicleLamp::TombolLampuKanan)
        .Method("TombolLampuHazard", &VehicleLamp::TombolLampuHazard)
        .Method("TombolLampuStrobo", &VehicleLamp::TombolLampuStrobo);
}

}  // namespace ew
