#pragma once
// Submits a UiDrawList with OpenGL (3.3 core; the shaders are also valid OpenGL ES 3). Only
// made when a context exists; GL names are dropped when the context generation changes.
#include "platform/ui/ui_draw_list.h"

namespace ew {

class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    void Draw(const UiDrawList& list, int width, int height);

private:
    bool Init();
    void Release();
    unsigned FontTexture(const Font& f);

    static constexpr int kModes = 4;  // what a batch samples: see the fragment shader
    struct Program {
        unsigned id = 0;
        int locScreen = -1, locTex = -1;
    };
    Program programs_[kModes];
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
    unsigned generation_ = 0;
    size_t vboBytes_ = 0, eboBytes_ = 0;
    bool failed_ = false;
};

}  // namespace ew
