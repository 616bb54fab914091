/*
 * Keeps a material's properties in four lists, one per value type, searched linearly by name. A
 * setter overwrites the entry it finds or appends a new one, then calls Touch to take a new
 * version. The getters fall back to a default when the name is absent.
 */
#include "platform/render/material.h"

#include "platform/core/log.h"

namespace ew {

// One counter serves all materials, so until it wraps no two share a version, and a cache that
// compares versions can't mistake one material for another.
uint32_t Material::nextVersion_ = 1;

namespace {
// The pointer is good only until the list next grows. A name is unique within its list, but may
// also exist in another type's list.
template <class V>
auto* FindProp(V& list, std::string_view name) {
    for (auto& p : list)
        if (p.name == name) return &p;
    // The cast gives both returns the same pointer type, const or not; list[0] is not evaluated,
    // so an empty list is fine.
    return static_cast<decltype(&list[0])>(nullptr);
}
}  // namespace

Material::Material(Shader* shader) : shader_(shader ? shader : Shader::Find("Standard")) {
    Touch();
}

// The Asset base starts afresh instead of being copied, and the copy takes its own version.
// Copying a copy adds the suffix again.
Material::Material(const Material& o)
    : Asset(),
      shader_(o.shader_),
      textures_(o.textures_),
      colors_(o.colors_),
      vectors_(o.vectors_),
      floats_(o.floats_),
      renderQueue_(o.renderQueue_) {
    enableInstancing = o.enableInstancing;
    SetName(std::string(o.Name()) + " (Instance)");
    Touch();
}

void Material::SetShader(Shader* s) {
    shader_ = s ? s : Shader::Find("Standard");
    Touch();
}

void Material::SetTexture(std::string_view name, Texture* t) {
    if (auto* p = FindProp(textures_, name))
        p->value = t;
    else
        textures_.push_back({std::string(name), Ref<Texture>(t)});
    Touch();
}
Texture* Material::GetTexture(std::string_view name) const {
    auto* p = FindProp(textures_, name);
    return p ? p->value.get() : nullptr;
}
void Material::SetColor(std::string_view name, const Color& c) {
    if (auto* p = FindProp(colors_, name))
        p->value = c;
    else
        colors_.push_back({std::string(name), c});
    Touch();
}
Color Material::GetColor(std::string_view name) const {
    auto* p = FindProp(colors_, name);
    return p ? p->value : Color::white();
}
void Material::SetVector(std::string_view name, const Vector4& v) {
    if (auto* p = FindProp(vectors_, name))
        p->value = v;
    else
        vectors_.push_back({std::string(name), v});
    Touch();
}
Vector4 Material::GetVector(std::string_view name) const {
    auto* p = FindProp(vectors_, name);
    return p ? p->value : Vector4(0);
}
void Material::SetFloat(std::string_view name, float v) {
    if (auto* p = FindProp(floats_, name))
        p->value = v;
    else
        floats_.push_back({std::string(name), v});
    Touch();
}
float Material::GetFloat(std::string_view name) const {
    auto* p = FindProp(floats_, name);
    return p ? p->value : 0.0f;
}
bool Material::HasProperty(std::string_view name) const {
    return FindProp(textures_, name) || FindProp(colors_, name) || FindProp(vectors_, name) ||
           FindProp(floats_, name);
}

}  // namespace ew
