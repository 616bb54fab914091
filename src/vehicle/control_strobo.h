#pragma once
// Runs the strobe animation exactly while the bar's current material uses the strobe shader, so
// swapping the on material in (VehicleLamp.TombolLampuStrobo) starts it and swapping the off
// material in stops it.
//
// Scene wiring: on the light bar, beside its MeshRenderer and StroboLamp (found there when not
// set); `shader1` names the shader of the strobe-on material.
#include <string>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "vehicle/strobo_lamp.h"

namespace ew {

class ControlStrobo : public Behaviour {
public:
    Ref<Renderer> rend;
    // Shaders are built-ins found by name, so the scene names it rather than pointing at it.
    std::string shader1 = "Strobe";
    Ref<StroboLamp> sapi;

    void Start() override;
    void Update() override;

    static void Reflect(TypeBuilder<ControlStrobo>& t);

private:
    Shader* strobeShader_ = nullptr;
};

}  // namespace ew
