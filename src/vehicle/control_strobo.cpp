/*
 * Switches a StroboLamp on or off each frame by comparing the shader of the renderer's shared
 * material with one looked up by name in Start. It keeps no on/off state of its own: the material
 * decides.
 */
#include "vehicle/control_strobo.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace ew {

void ControlStrobo::Start() {
    if (!rend) rend = GetComponent<Renderer>();
    if (!sapi) sapi = GetComponent<StroboLamp>();
    // Looked up once, so changing shader1 after Start has no effect.
    strobeShader_ = Shader::Find(shader1);
    if (!rend || !sapi)
        Debug::LogWarning("ControlStrobo on \"{}\": needs a renderer and a StroboLamp on the object",
                          gameObject()->Name());
}

void ControlStrobo::Update() {
    Renderer* r = rend.get();
    StroboLamp* s = sapi.get();
    if (!r || !s) return;
    const Material* m = r->sharedMaterial();
    // A renderer without a material counts as strobe off.
    s->SetEnabled(m && m->shader() == strobeShader_);
}

void ControlStrobo::Reflect(TypeBuilder<ControlStrobo>& t) {
    t.Field("rend", &ControlStrobo::rend)
        .Field("shader1", &ControlStrobo::shader1)
        .Field("sapi", &ControlStrobo::sapi);
}

}  // namespace ew
