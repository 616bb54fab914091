/*
 * Creates each named Shader on first request, keeps it in a table that owns it until exit, and
 * derives its queue number from its kind alone.
 */
#include "platform/render/shader.h"

#include <map>
#include <memory>

namespace ew {

Shader::Shader(std::string_view name, ShaderKind kind) : kind_(kind) {
    SetName(name);
}

Shader* Shader::Find(std::string_view name) {
    // std::less<> lets find() compare a string_view directly, without building a std::string for
    // each lookup.
    static std::map<std::string, std::unique_ptr<Shader>, std::less<>> table;
    if (auto it = table.find(name); it != table.end()) return it->second.get();
    static const std::pair<const char*, ShaderKind> known[] = {
        {"Standard", ShaderKind::Standard},
        {"Standard/Transparent", ShaderKind::StandardTransparent},
        {"Unlit", ShaderKind::Unlit},
        {"Unlit/Transparent", ShaderKind::UnlitTransparent},
        {"Terrain", ShaderKind::Terrain},
        {"Line", ShaderKind::Line},
        {"Particles", ShaderKind::Particles},
        {"Sky", ShaderKind::Sky},
        {"UI", ShaderKind::UI},
        {"Cloud", ShaderKind::Cloud},
    };
    ShaderKind kind = ShaderKind::Standard;
    for (auto& [n, k] : known)
        if (name == n) kind = k;
    auto s = std::make_unique<Shader>(name, kind);
    // Taken before the move empties s; the object itself stays where it is, so the pointer remains
    // good.
    Shader* raw = s.get();
    table.emplace(std::string(name), std::move(s));
    return raw;
}

// Line's 2450 lies above the opaque 2000 but below the 2500 that transparent() tests, so lines
// count as opaque.
int Shader::renderQueue() const {
    switch (kind_) {
        case ShaderKind::StandardTransparent:
        case ShaderKind::UnlitTransparent:
        case ShaderKind::Particles:
        case ShaderKind::Cloud:
        case ShaderKind::UI:
            return 3000;
        case ShaderKind::Line:
            return 2450;
        default:
            return 2000;
    }
}

}  // namespace ew
