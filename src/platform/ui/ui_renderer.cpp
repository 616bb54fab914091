/*
 * Draws a finished UiDrawList over the default framebuffer, one draw call per batch. Draw calls
 * Init each time, which returns at once while the programs belong to the current context
 * generation and otherwise drops the old names and builds everything anew. Vertices and indices
 * are then uploaded whole, and each batch picks one of the four programs by what it samples. Font
 * atlas textures are kept on the Font itself and refreshed by FontTexture when a batch needs them.
 */
#include "platform/ui/ui_renderer.h"

#include <epoxy/gl.h>

#include <string>

#include "platform/core/log.h"
#include "platform/render/gl_shader.h"
#include "platform/render/graphics.h"
#include "platform/render/texture.h"
#include "platform/render/texture2d.h"
#include "platform/ui/font.h"

namespace ew {
namespace {

// Turns pixels into clip space: on a screen 800 wide, x = 0, 400 and 800 become -1, 0 and 1. Both
// sides have y up, so nothing is flipped.
constexpr const char* kVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// MODE: 0 plain colour, 1 texture as stored, 2 sRGB texture (sampled linear, shown encoded),
// 3 glyph coverage in the red channel. One program per mode: a software rasterizer runs every
// branch of a uniform switch for each pixel, so one shader with all four paid for the texture
// reads and the encoding on plain quads too.
constexpr const char* kFs = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
vec3 encode(vec3 c) {
    c = max(c, vec3(0.0));
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}
void main() {
    vec4 c = vColor;
#if MODE == 1
    c *= texture(uTex, vUv);
#elif MODE == 2
    vec4 t = texture(uTex, vUv);
    c *= vec4(encode(t.rgb), t.a);
#elif MODE == 3
    c.a *= texture(uTex, vUv).r;
#endif
    fragColor = c;
}
)";

// The mode is compiled in as a define ahead of the body, where the fragment shader's #if lines
// choose the sampling code.
unsigned CompileStage(GLenum type, const char* body, int mode) {
    std::string prelude = type == GL_VERTEX_SHADER && GlIsEs() ? "precision highp float;\n" : "";
    if (type == GL_FRAGMENT_SHADER) prelude += "#define MODE " + std::to_string(mode) + "\n";
    return CompileGlShader(type, prelude, body, "UI");
}

}  // namespace

UiRenderer::~UiRenderer() {
    Release();
}

// Called by the destructor and by Init. It compares generation_ with the current context, so Init
// must not update generation_ before calling it.
void UiRenderer::Release() {
    // Names from an older context are gone with it; only delete our own generation's.
    if (generation_ == Graphics::ContextGeneration() && !Graphics::IsHeadless()) {
        for (Program& p : programs_)
            if (p.id) glDeleteProgram(p.id);
        if (vao_) glDeleteVertexArrays(1, &vao_);
        if (vbo_) glDeleteBuffers(1, &vbo_);
        if (ebo_) glDeleteBuffers(1, &ebo_);
    }
    // The fields are cleared whether or not anything was deleted, so a second call finds nothing
    // to delete.
    for (Program& p : programs_) p = Program{};
    vao_ = vbo_ = ebo_ = 0;
    // With the sizes at 0, the next Draw allocates storage for the new buffers; a stale size would
    // send glBufferSubData into a buffer that has none.
    vboBytes_ = eboBytes_ = 0;
}

bool UiRenderer::Init() {
    if (generation_ == Graphics::ContextGeneration() && programs_[0].id) return true;
    // A failure is remembered for its context generation, so the error is not logged again every
    // frame; a new context gets another try.
    if (failed_ && generation_ == Graphics::ContextGeneration()) return false;
    Release();
    // Set only after Release, which would otherwise take names from the old context for its own
    // and delete whatever bears those numbers in the new one.
    generation_ = Graphics::ContextGeneration();
    for (int mode = 0; mode < kModes; ++mode) {
        Program& p = programs_[mode];
        unsigned vs = CompileStage(GL_VERTEX_SHADER, kVs, mode),
                 fs = CompileStage(GL_FRAGMENT_SHADER, kFs, mode);
        p.id = glCreateProgram();
        glAttachShader(p.id, vs);
        glAttachShader(p.id, fs);
        glLinkProgram(p.id);
        // The shaders are only marked for deletion here; GL keeps them for as long as the program
        // has them attached.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (!ok) {
            Debug::LogError("UI shader does not link; the UI will not be drawn");
            // Also drops the modes that linked before this one, so programs_[0].id is 0 and the
            // first test in Init cannot take a partial set for a ready one.
            Release();
            failed_ = true;
            return false;
        }
        p.locScreen = glGetUniformLocation(p.id, "uScreen");
        // Comes back as -1 for the plain colour mode, whose code never reads uTex; Draw tests for
        // that.
        p.locTex = glGetUniformLocation(p.id, "uTex");
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array object records this binding, so it has to be bound first. The vertex buffer
    // is recorded by each glVertexAttribPointer call instead.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the bytes to 0..1 in the shader. UiDrawList::Pack puts red in the low byte,
    // which on a little-endian machine is the first component read.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, rgba)));
    glBindVertexArray(0);
    return true;
}

// Returns the font's atlas texture, created and uploaded as needed, and leaves it bound to the
// active unit.
unsigned UiRenderer::FontTexture(const Font& f) {
    // The name belonged to an earlier context, so it is forgotten, not deleted.
    if (f.glTexture && f.glGeneration != Graphics::ContextGeneration()) f.glTexture = 0;
    if (!f.glTexture) {
        glGenTextures(1, &f.glTexture);
        f.glGeneration = Graphics::ContextGeneration();
        // Meant to differ from the atlas version, so that a new texture gets its first upload
        // below.
        f.glVersion = ~0u;
        glBindTexture(GL_TEXTURE_2D, f.glTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, f.glTexture);
    if (f.glVersion != f.atlasVersion) {
        // The atlas has one byte per texel and its rows are not padded; GL's default alignment of
        // 4 is put back after the upload.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     f.atlas().data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        f.glVersion = f.atlasVersion;
    }
    return f.glTexture;
}

void UiRenderer::Draw(const UiDrawList& list, int width, int height) {
    // Init is tested last, so an empty list or a zero-sized window touches no GL state.
    if (list.indices.empty() || width <= 0 || height <= 0 || !Init()) return;
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE),
                    blend = glIsEnabled(GL_BLEND), scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha uses a source factor of one so that coverage adds up: half-transparent over opaque
    // gives 0.5 + 1 * 0.5 = 1, where the colour's factor would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);

    // Uniforms belong to a program, so the screen size goes to all of them and not just to the one
    // in use.
    for (Program& p : programs_) {
        glUseProgram(p.id);
        glUniform2f(p.locScreen, float(width), float(height));
        if (p.locTex >= 0) glUniform1i(p.locTex, 0);
    }
    // No mode is -1, so the first batch selects its program; the loop above has left the last one
    // current.
    int bound = -1;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t vb = list.vertices.size() * sizeof(UiVertex), ib = list.indices.size() * sizeof(uint32_t);
    // Orphan and refill; grow the stores only when the frame needs more.
    if (vb > vboBytes_) {
        // Taking twice the need spares later growth: a frame of 10,000 bytes gets a store of
        // 20,000, which serves until a frame exceeds that.
        vboBytes_ = vb * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), list.vertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    if (ib > eboBytes_) {
        eboBytes_ = ib * 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(eboBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), list.indices.data());

    for (const UiBatch& b : list.batches) {
        int mode = 0;
        unsigned tex = 0;
        if (b.key.font) {
            tex = FontTexture(*b.key.font);
            mode = 3;
        } else if (b.key.texture) {
            tex = b.key.texture->GetNativeTexturePtr();
            auto* t2 = dynamic_cast<const Texture2D*>(b.key.texture);
            // A texture with no GL name falls back to the plain vertex colour. A Texture2D not
            // marked linear is encoded again in the shader; other textures are shown as sampled.
            mode = tex == 0 ? 0 : (t2 && !t2->linear()) ? 2 : 1;
        }
        if (mode != bound) glUseProgram(programs_[mode].id), bound = mode;
        glBindTexture(GL_TEXTURE_2D, tex);
        // GL wants a byte offset into the index buffer, so firstIndex 12 becomes 48.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    // Puts back the four enable flags read at the start. The blend function, viewport and
    // framebuffer stay as set here.
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

}  // namespace ew
