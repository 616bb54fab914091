#pragma once
// Sets the file browser up for picking music: a "Music" filter for ".mp3" chosen by default, the usual
// excluded extensions and the phone's music folder as a quick link. Applied before its first
// frame; the dialog's settings are process-wide, so whoever applies them last wins.
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class BrowserMP3 : public Behaviour {
public:
    void Start() override;
    static void Apply();
    static void Reflect(TypeBuilder<BrowserMP3>&) {}
};

}  // namespace ew
