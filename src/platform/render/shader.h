#pragma once
// Shader: a named built-in program. Shader::Find returns one object per name for the whole run,
// so materials can be compared by shader (the strobe lamp does). Names the renderer does not
// know draw as "Standard" but keep their own identity.
//
// Built-ins: "Standard" (lit: _MainTex x _Color, _EmissionMap x _EmissionColor with
// _EmissionMapScaleOffset), "Standard/Transparent", "Unlit", "Unlit/Transparent", "Terrain",
// "Line", "Particles", "Sky", "UI", "Cloud" (unlit, _MainTex x _CloudColor, alpha blended).
#include <string>
#include <string_view>

#include "platform/data/asset.h"

namespace ew {

enum class ShaderKind {
    Standard,
    StandardTransparent,
    Unlit,
    UnlitTransparent,
    Terrain,
    Line,
    Particles,
    Sky,
    UI,
    Cloud
};

class Shader : public Asset {
public:
    static Shader* Find(std::string_view name);  // never null
    ShaderKind kind() const { return kind_; }
    int renderQueue() const;  // 2000 opaque, 3000 transparent
    bool transparent() const { return renderQueue() >= 2500; }

    Shader(std::string_view name, ShaderKind kind);

private:
    ShaderKind kind_;
};

}  // namespace ew
