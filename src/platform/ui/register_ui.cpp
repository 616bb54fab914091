/*
 * Tells the type registry about the UI's enums and classes under their string names, and teaches
 * the asset system to load ".ttf" files as Font objects. RegisterUiTypes does it all in one call:
 * enums first, then classes, then the loader. The type registrations run on every call, while the
 * loader sits behind a static flag.
 */
#include "platform/ui/register_ui.h"

#include "platform/core/reflect.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/event_system.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace ew {

void RegisterUiTypes() {
    // Numbers go row by row, three to a row, so value = row * 3 + column: MiddleRight is 1 * 3 + 2
    // = 5. The pairs are plain literals, so a change to an enum needs the same change here.
    TypeRegistry::RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", 0},
                                                          {"UpperCenter", 1},
                                                          {"UpperRight", 2},
                                                          {"MiddleLeft", 3},
                                                          {"MiddleCenter", 4},
                                                          {"MiddleRight", 5},
                                                          {"LowerLeft", 6},
                                                          {"LowerCenter", 7},
                                                          {"LowerRight", 8}});
    TypeRegistry::RegisterEnum<HorizontalWrapMode>("HorizontalWrapMode", {{"Wrap", 0}, {"Overflow", 1}});
    TypeRegistry::RegisterEnum<VerticalWrapMode>("VerticalWrapMode", {{"Truncate", 0}, {"Overflow", 1}});
    TypeRegistry::RegisterEnum<FontStyle>("FontStyle", {{"Normal", 0}, {"Bold", 1}});
    TypeRegistry::RegisterEnum<Image::Type>("Image.Type", {{"Simple", 0}, {"Filled", 1}});
    // These values match the declaration order in Image, where Radial360 comes third and is
    // therefore 2; reordering the enumerators would make the names point at other fill methods.
    TypeRegistry::RegisterEnum<Image::FillMethod>("Image.FillMethod",
                                                  {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});
    TypeRegistry::RegisterEnum<Slider::Direction>(
        "Slider.Direction", {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    // These are consecutive indices, not the bits of PointerEventMask: PointerDown is 2 here,
    // while kPointerDown is 1 there and 2 means kPointerUp.
    TypeRegistry::RegisterEnum<EventTriggerType>("EventTriggerType", {{"PointerEnter", 0},
                                                                      {"PointerExit", 1},
                                                                      {"PointerDown", 2},
                                                                      {"PointerUp", 3},
                                                                      {"PointerClick", 4},
                                                                      {"Drag", 5},
                                                                      {"Drop", 6},
                                                                      {"Scroll", 7},
                                                                      {"UpdateSelected", 8},
                                                                      {"Select", 9},
                                                                      {"Deselect", 10},
                                                                      {"Move", 11},
                                                                      {"InitializePotentialDrag", 12},
                                                                      {"BeginDrag", 13},
                                                                      {"EndDrag", 14},
                                                                      {"Submit", 15},
                                                                      {"Cancel", 16}});

    TypeRegistry::Register<RectTransform>("RectTransform");
    TypeRegistry::Register<Canvas>("Canvas");
    TypeRegistry::Register<CanvasScaler>("CanvasScaler");
    TypeRegistry::Register<CanvasGroup>("CanvasGroup");
    TypeRegistry::Register<Graphic>("Graphic");
    TypeRegistry::Register<Image>("Image");
    TypeRegistry::Register<RawImage>("RawImage");
    TypeRegistry::Register<Text>("Text");
    TypeRegistry::Register<ColorPicker>("ColorPicker");
    TypeRegistry::Register<Selectable>("Selectable");
    TypeRegistry::Register<Button>("Button");
    TypeRegistry::Register<Toggle>("Toggle");
    TypeRegistry::Register<Slider>("Slider");
    // The registered name need not equal the C++ one: EventTriggerEntry goes in under a dotted
    // name, as Image's nested enums do above.
    TypeRegistry::Register<EventTriggerEntry>("EventTrigger.Entry");
    TypeRegistry::Register<EventTrigger>("EventTrigger");
    TypeRegistry::Register<EventSystem>("EventSystem");

    // Keeps its value across calls, so a second call adds no second ".ttf" loader.
    static bool loader = false;
    if (!loader) {
        loader = true;
        Assets::RegisterLoader(
            ".ttf", [](const std::string& full, const std::string& assetPath) -> std::unique_ptr<Asset> {
                // Ownership passes to the caller through the unique_ptr; a font that fails to load
                // is destroyed here and the caller gets null.
                auto f = std::make_unique<Font>();
                if (!f->LoadFromFile(full)) return nullptr;
                // The file is read through the full path, but the asset is recorded under its
                // asset path.
                f->path = assetPath;
                return f;
            });
    }
}

}  // namespace ew
