#pragma once
// Quality levels 0..3. The game uses 0 ("Low"), 2 ("Medium") and 3 ("High"); the menu's showroom
// uses 2. The 3-D passes draw at a fraction of the window ("scale", then filtered up under the
// full-size UI); on software GL a frame's cost follows its pixels and triangles.
//   0: no shadows, short draw distance, coarse terrain drawn by its layers' mean colours, simple
//      sky, scale 0.5, map and mirrors at 0.75 of their size
//   1: as 0 with a medium draw distance, scale 0.6
//   2: sun shadows (1024 map, 60 m), long draw distance, scale 0.8
//   3: sun shadows (2048 map, 120 m), longest draw distance, 4x MSAA, full scale
#include <string>
#include <vector>

namespace ew {

class QualitySettings {
public:
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static int GetQualityLevel();
    static const std::vector<std::string>& names();
    static int antiAliasing();  // samples of the current level (0 or 4)
    static bool shadows();
    static float shadowDistance();
    static float drawDistance();
    static inline int vSyncCount = 1;  // 0: no vsync; the window applies it
};

}  // namespace ew
