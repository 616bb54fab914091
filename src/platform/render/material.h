#pragma once
// Material: a shader and named properties. Shared by every renderer that references it, unless
// a renderer asks for its own instance (MeshRenderer::material()).
//
// Files: "<name>.mat.json" = {"shader": "Standard", "textures": {"_MainTex": "textures/a.png"},
// "colors": {"_Color": [r, g, b, a]}, "vectors": {"_EmissionMapScaleOffset": [1, 1, 0, 0]},
// "floats": {"_Glossiness": 0.2}, "renderQueue": 2000}. Texture paths are asset paths.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/data/asset.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace ew {

class Material : public Asset {
public:
    explicit Material(Shader* shader = nullptr);
    // A copy of `source` (its own properties; textures stay shared).
    explicit Material(const Material& source);

    Shader* shader() const { return shader_; }
    void SetShader(Shader* s);

    // Missing names read as: texture null, colour white, vector zero, float 0.
    void SetTexture(std::string_view name, Texture* t);
    Texture* GetTexture(std::string_view name) const;
    void SetColor(std::string_view name, const Color& c);
    Color GetColor(std::string_view name) const;
    void SetVector(std::string_view name, const Vector4& v);
    Vector4 GetVector(std::string_view name) const;
    void SetFloat(std::string_view name, float v);
    float GetFloat(std::string_view name) const;
    bool HasProperty(std::string_view name) const;

    // "_MainTex" and "_Color".
    Texture* mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(Texture* t) { SetTexture("_MainTex", t); }
    Color color() const { return GetColor("_Color"); }
    void SetColorMain(const Color& c) { SetColor("_Color", c); }

    int renderQueue() const {
        return renderQueue_ >= 0 ? renderQueue_ : (shader_ ? shader_->renderQueue() : 2000);
    }
    void SetRenderQueue(int q) { renderQueue_ = q; }
    bool enableInstancing = true;

    // Bumped on every change; the renderer caches what it resolved from the properties.
    uint32_t version() const { return version_; }

    // Parses a .mat.json text; textures are loaded through Assets. Null and one error line
    // when the text is not a material.
    static std::unique_ptr<Material> FromJson(std::string_view text, std::string_view where);

private:
    template <class T>
    struct Prop {
        std::string name;
        T value;
    };
    Shader* shader_;
    std::vector<Prop<Ref<Texture>>> textures_;
    std::vector<Prop<Color>> colors_;
    std::vector<Prop<Vector4>> vectors_;
    std::vector<Prop<float>> floats_;
    int renderQueue_ = -1;
    uint32_t version_ = 1;
    static uint32_t nextVersion_;
    void Touch() { version_ = ++nextVersion_; }
};

}  // namespace ew
