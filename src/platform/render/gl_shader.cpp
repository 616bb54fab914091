/*
 * Joins a version line, the prelude and the body into one GLSL string and compiles it as a single
 * stage.
 */
#include "platform/render/gl_shader.h"

#include <string>

#include "platform/core/log.h"

namespace ew {

unsigned CompileGlShader(GLenum type, std::string_view prelude, std::string_view body,
                         std::string_view name) {
    // GLSL wants the version line first, so a prelude of defines can only follow it.
    std::string src = GlIsEs() ? "#version 300 es\n" : "#version 330 core\n";
    src += prelude;
    src += body;
    unsigned s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Debug::LogError("Shader \"{}\": {} stage does not compile: {}", name,
                        type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
    }
    // The shader name is returned even when compilation failed.
    return s;
}

}  // namespace ew
