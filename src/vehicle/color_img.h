#pragma once
// A HUD graphic with preset colours (the lamp icons: index 0 off, 1 on). The headlamp switch
// sets the same index on every one in the scene.
//
// Scene wiring: on an object with an Image and/or a RawImage (found there when not set);
// `colors` holds the presets.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/ui/image.h"

namespace ew {

class ColorImg : public Behaviour {
public:
    bool isActive = true;
    Ref<Image> image;
    Ref<RawImage> rawImage;
    bool updateOnEnable = false;
    bool updateIndexZero = false;  // take colors[0] from the graphic as the scene set it
    int indexColor = 0;
    // Two presets by default, both white until the scene sets them, so an unset icon stays visible.
    std::vector<Color> colors{Color::white(), Color::white()};

    void setColor(int index);
    void toogleColor();
    // setColor(index) on every ColorImg whose object is active.
    static void SetColorAll(int index);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder<ColorImg>& t);

private:
    int listIndex_ = -1;
    static inline std::vector<ColorImg*> all_;
};

}  // namespace ew
