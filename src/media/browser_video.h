#pragma once
// Sets the file browser up for picking videos: a "Video" filter made the selected one, the
// usual excluded extensions and the phone's movies folder as a quick link. Settings only:
// nothing in the game opens the dialog for a video or plays one.
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class BrowserVideo : public Behaviour {
public:
    void Start() override;
    static void Apply();
    static void Reflect(TypeBuilder<BrowserVideo>&) {}
};

}  // namespace ew
