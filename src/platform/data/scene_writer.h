#pragma once
// Writes game objects as a scene file (the format is described in scene_document.h). The
// content builder writes every scene and template with it; a file read back gives the same
// objects, fields and references.
#include <string>
#include <vector>

namespace ew {

class GameObject;
class Scene;

struct SceneWriteOptions {
    bool pretty = true;        // indented, one key per line
    bool skipDefaults = true;  // leave out fields equal to a fresh component's
};

class SceneWriter {
public:
    // The hierarchies under `roots`, ids numbered in hierarchy order from 1. References to
    // objects outside them are written as template or asset references when they are one,
    // else dropped with a warning.
    static std::string Write(const std::vector<const GameObject*>& roots,
                             const SceneWriteOptions& options = {});
    static std::string Write(const Scene& scene, const SceneWriteOptions& options = {});
    // Writes the file (creating its folder); false, with an error, when it cannot.
    static bool Save(const std::string& text, const std::string& fullPath);
};

}  // namespace ew
