/*
 * Makes the material definitions that the model builders share. Solid fills in a plain, opaque
 * material, and the other functions go through it, directly or by way of Glow, and change what
 * differs.
 */
#pragma once
// Shared materials of the procedural models.
#include "model.h"

namespace ew::content::pal {

// The name is the identity: Model::Mat treats equal names as one material, so two looks need two
// names.
inline MaterialDef Solid(const char* name, float r, float g, float b, float rough = 0.8f, float metal = 0) {
    MaterialDef m;
    m.name = name;
    m.color = {r, g, b, 1};
    m.roughness = rough;
    m.metallic = metal;
    return m;
}
inline MaterialDef Glow(const char* name, float r, float g, float b) {
    MaterialDef m = Solid(name, r, g, b, 0.3f);
    // Emits the base colour itself, so the lamp keeps its hue where little light falls on it.
    m.emissive = {r, g, b};
    return m;
}
inline MaterialDef Glass() {
    MaterialDef m = Solid("Glass", 0.10f, 0.14f, 0.18f, 0.05f, 0.2f);
    // Alpha and the flag are separate fields and are set together. The preview blends by alpha
    // alone, letting a quarter of what lies behind show.
    m.color.a = 0.75f;
    m.transparent = true;
    return m;
}
inline MaterialDef Textured(const char* name, const std::string& tex, float rough = 0.8f) {
    // White base, so that multiplying by the picture leaves its colours unchanged.
    MaterialDef m = Solid(name, 1, 1, 1, rough);
    m.texture = tex;
    return m;
}
inline MaterialDef Rubber() {
    return Solid("Rubber", 0.06f, 0.06f, 0.065f, 0.95f);
}
inline MaterialDef Trim() {
    return Solid("Trim", 0.08f, 0.08f, 0.09f, 0.6f);
}
inline MaterialDef Chrome() {
    return Solid("Chrome", 0.85f, 0.86f, 0.88f, 0.15f, 1.0f);
}
inline MaterialDef Steel() {
    return Solid("Steel", 0.55f, 0.56f, 0.58f, 0.4f, 0.8f);
}
inline MaterialDef Seat() {
    return Solid("Seat", 0.16f, 0.22f, 0.42f, 0.9f);
}
inline MaterialDef Plastic() {
    return Solid("Plastic", 0.18f, 0.18f, 0.2f, 0.7f);
}
inline MaterialDef HeadLamp() {
    return Glow("LampFront", 1.0f, 0.97f, 0.85f);
}
inline MaterialDef TailLamp() {
    return Glow("LampRear", 0.85f, 0.05f, 0.04f);
}
inline MaterialDef Indicator() {
    return Glow("LampIndicator", 1.0f, 0.55f, 0.05f);
}
// Unlit strobe lens, as the lamps switch shows it until the strobe is turned on.
inline MaterialDef Strobe() {
    return Solid("LampStrobe", 0.25f, 0.3f, 0.45f, 0.2f);
}

}  // namespace ew::content::pal
