#pragma once
// Compiles one shader stage for the context in use: the version line (desktop 3.3 core or
// ES 3), then `prelude`, then `body`. A stage that does not compile is logged with `name`.
#include <epoxy/gl.h>

#include <string_view>

namespace ew {

unsigned CompileGlShader(GLenum type, std::string_view prelude, std::string_view body, std::string_view name);
inline bool GlIsEs() {
    return epoxy_is_desktop_gl() == 0;
}

}  // namespace ew
