#pragma once
// The vehicle's lamps: materials swapped on the lamp meshes and light objects shown or hidden.
// The HUD buttons reach it through GameManager, which also blinks the HUD icons; the lamps here
// have no timers, so a lit indicator stays lit.
//
// Scene wiring (on the vehicle root; LampGenerate fills most of it from the model's names):
//   LampuDepan, LampuBelakang(+G), LampuRetingKiri(+G), LampuRetingKanan(+G), StroboLamp,
//   StroboList: the lamp meshes' MeshRenderers (a "G" second part may be a dummy renderer)
//   LampuNyalaDepan (beams), LampuNyalaBelakang (tail glow), LampuJauh (high beam),
//   Reting (indicator lights): objects, hidden when the vehicle wakes
//   LampuMati, LampuKuning, LampuMerah, LampuPutih, LampuStroboOff, LampuStroboOn: materials
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace ew {

class VehicleLamp : public Behaviour {
public:
    Ref<MeshRenderer> LampuDepan;
    Ref<MeshRenderer> LampuBelakang, LampuBelakangG;
    Ref<MeshRenderer> LampuRetingKiri, LampuRetingKiriG;
    Ref<MeshRenderer> LampuRetingKanan, LampuRetingKananG;
    Ref<MeshRenderer> StroboLamp, StroboList;
    Ref<GameObject> LampuNyalaDepan, LampuNyalaBelakang, LampuJauh, Reting;
    Ref<Material> LampuMati, LampuKuning, LampuMerah, LampuPutih;
    Ref<Material> LampuStroboOff, LampuStroboOn;

    bool LampuOn = false;
    bool isShowing = false;
    bool isKiri = false, isKanan = false, isHazard = false;
    bool isStrobo = false;

    void TombolLampuUtama();
    void TombolLampuJauh();
    void TombolLampuJauhMati();
    void TombolLampuRem();
    void TombolLampuRemMati();
    void TombolLampuMundur();
    void TombolLampuMundurMati();
    void TombolLampuKiri();
    void TombolLampuKanan();
    void TombolLampuHazard();
    void TombolLampuStrobo();

    void Awake() override;

    static void Reflect(TypeBuilder<VehicleLamp>& t);

private:
    void SetLeft(Material* m);
    void SetRight(Material* m);
};

}  // namespace ew
