/*
 * Paints an Image, a RawImage or both with one of a list of preset colours. Every change goes
 * through setColor, whether it comes from OnEnable, the toggle or SetColorAll, so its checks on
 * isActive and the range hold for all of them. Awake enters the object in a shared list and
 * OnDestroy takes it out; SetColorAll walks that list.
 */
#include "vehicle/color_img.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace ew {

void ColorImg::Awake() {
    if (!image) image = GetComponent<Image>();
    if (!rawImage) rawImage = GetComponent<RawImage>();
    if (updateIndexZero && !colors.empty()) {
        // With both graphics set, the Image decides preset 0.
        if (image)
            colors[0] = image->color;
        else if (rawImage)
            colors[0] = rawImage->color;
    }
    listIndex_ = static_cast<int>(all_.size());
    all_.push_back(this);
}

// Removes in constant time: the last entry moves into this one's slot and learns its new index.
// With four entries, removing index 1 moves entry 3 there. A negative index means the object is
// not in the list, as before Awake.
void ColorImg::OnDestroy() {
    if (listIndex_ < 0) return;
    ColorImg* last = all_.back();
    all_[static_cast<size_t>(listIndex_)] = last;
    last->listIndex_ = listIndex_;
    all_.pop_back();
    // Must stay after the move: when this object is itself the last entry, the line that renumbers
    // `last` writes to this same field.
    listIndex_ = -1;
}

void ColorImg::OnEnable() {
    if (updateOnEnable && gameObject()->activeInHierarchy()) setColor(indexColor);
}

void ColorImg::setColor(int index) {
    if (!isActive) return;
    if (index < 0 || index >= static_cast<int>(colors.size())) {
        Debug::LogWarning("ColorImg on \"{}\": colour index {} outside the {} presets; left as is",
                          gameObject()->Name(), index, colors.size());
        return;
    }
    const Color& c = colors[static_cast<size_t>(index)];
    // Not an either-or with the RawImage below: both are painted when both are set. indexColor
    // follows only when a graphic took the colour.
    if (image) {
        image->color = c;
        indexColor = index;
    }
    if (rawImage) {
        rawImage->color = c;
        indexColor = index;
    }
}

void ColorImg::toogleColor() {
    // Any index other than 0 goes back to 0, so a third preset is never reached from here.
    if (colors.size() >= 2) setColor(indexColor == 0 ? 1 : 0);
}

void ColorImg::SetColorAll(int index) {
    // By index: setColor never adds or removes entries.
    for (size_t i = 0; i < all_.size(); ++i)
        if (all_[i]->gameObject()->activeInHierarchy()) all_[i]->setColor(index);
}

void ColorImg::Reflect(TypeBuilder<ColorImg>& t) {
    t.Field("isActive", &ColorImg::isActive)
        .Field("image", &ColorImg::image)
        .Field("rawImage", &ColorImg::rawImage)
        .Field("updateOnEnable", &ColorImg::updateOnEnable)
        .Field("updateIndexZero", &ColorImg::updateIndexZero)
        .Field("indexColor", &ColorImg::indexColor)
        .Field("colors", &ColorImg::colors)
        .Method("setColor", &ColorImg::setColor)
        .Method("toogleColor", &ColorImg::toogleColor);
}

}  // namespace ew
