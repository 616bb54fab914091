/*
 * Builds a Material from JSON text, reading one optional section after another and setting
 * properties through the ordinary setters. Text that is not an object gives null, while a bad
 * entry inside a section is logged and skipped so the rest still loads.
 */
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/render/material.h"

namespace ew {

std::unique_ptr<Material> Material::FromJson(std::string_view text, std::string_view where) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // test catches.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Debug::LogError("Material \"{}\": not a JSON object; the material is not loaded", where);
        return nullptr;
    }
    auto m = std::make_unique<Material>(Shader::Find(j.value("shader", std::string("Standard"))));
    // Reads an array of 3 or 4 numbers for both colours and vectors. `out` is written only once
    // every element has passed, so a failed entry leaves no half-read value.
    auto num4 = [&](const nlohmann::json& v, const std::string& key, Vector4& out) {
        if (!v.is_array() || v.size() < 3 || v.size() > 4) {
            Debug::LogError("Material \"{}\": \"{}\" needs 3 or 4 numbers; ignored", where, key);
            return false;
        }
        // The fourth number defaults to 1: [1, 0.5, 0] becomes (1, 0.5, 0, 1), an opaque colour.
        // Vectors get the same w.
        float f[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) {
                Debug::LogError("Material \"{}\": \"{}\" needs numbers; ignored", where, key);
                return false;
            }
            f[i] = v[i].get<float>();
        }
        out = Vector4(f[0], f[1], f[2], f[3]);
        return true;
    };
    // A section that is absent or not an object is passed over without a message, here and below.
    if (auto it = j.find("colors"); it != j.end() && it->is_object())
        for (auto& [k, v] : it->items()) {
            Vector4 c;
            if (num4(v, k, c)) m->SetColor(k, Color(c.x, c.y, c.z, c.w));
        }
    if (auto it = j.find("vectors"); it != j.end() && it->is_object())
        for (auto& [k, v] : it->items()) {
            Vector4 c;
            if (num4(v, k, c)) m->SetVector(k, c);
        }
    if (auto it = j.find("floats"); it != j.end() && it->is_object())
        for (auto& [k, v] : it->items()) {
            if (v.is_number())
                m->SetFloat(k, v.get<float>());
            else
                Debug::LogError("Material \"{}\": float \"{}\" is not a number; ignored", where, k);
        }
    if (auto it = j.find("textures"); it != j.end() && it->is_object())
        for (auto& [k, v] : it->items()) {
            if (!v.is_string()) {
                Debug::LogError("Material \"{}\": texture \"{}\" is not a path; ignored", where, k);
                continue;
            }
            // A missing picture leaves the slot empty (drawn white); Assets logs which file.
            m->SetTexture(k, Assets::Load<Texture>(v.get<std::string>()));
        }
    // Only whole numbers count: 2000.0 is ignored. A negative value acts as unset, since
    // renderQueue() then asks the shader.
    if (auto it = j.find("renderQueue"); it != j.end() && it->is_number_integer())
        m->SetRenderQueue(it->get<int>());
    // Without this key the material keeps its default, instancing on.
    if (auto it = j.find("enableInstancing"); it != j.end() && it->is_boolean())
        m->enableInstancing = it->get<bool>();
    return m;
}

}  // namespace ew
