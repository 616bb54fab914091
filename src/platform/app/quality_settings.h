#pragma once
// Quality levels 0..3. The game uses 0 ("Low"), 2 ("Medium") and 3 ("High"); the menu uses 3.
//   0: no shadows, short draw distance, no anti-aliasing
//   1: no shadows, medium draw distance
//   2: sun shadows (1024 map, 60 m), long draw distance
//   3: sun shadows (2048 map, 120 m), longest draw distance, 4x MSAA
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
