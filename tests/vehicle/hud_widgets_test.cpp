// The two small HUD widgets: the flashing label and the graphic with preset colours.
#include <gtest/gtest.h>

#include "platform/ui/rect_transform.h"
#include "support/test_world.h"
#include "vehicle/blinker.h"
#include "vehicle/color_img.h"
#include "vehicle/register_vehicle_systems.h"

namespace ew::test {
namespace {

// Fixture for both widgets. Tests build bare UI objects with Ui and read state straight from them;
// Trace turns a label's visibility over time into a string, so a whole blink rhythm is checked
// with one comparison.
class Widgets : public TestWorld {
public:
    void SetUp() override { RegisterVehicleSystemsTypes(); }
    GameObject* Ui(const char* name, GameObject* parent = nullptr) {
        auto* g = Make(name, parent);
        g->AddComponent<RectTransform>();
        return g;
    }
    // Visibility of the label sampled at 100 fps, one entry per 0.05 s.
    std::string Trace(GameObject* label, double seconds) {
        std::string out;
        // Counting from 1 puts the first sample after five frames, at 0.05 s, so 2.0 s gives 200
        // frames and 40 characters.
        for (int f = 1; f <= static_cast<int>(seconds * 100); ++f) {
            Frame(0.01);
            if (f % 5 == 0) out += label->activeSelf() ? '#' : '.';
        }
        return out;
    }
};

TEST_F(Widgets, BlinkerTogglesAtOnceThenEveryPeriodAndStopsShown) {
    struct Case {
        const char* what;
        // When true, hiding the label also deactivates the Blinker's own object, so the rhythm
        // must carry on while that object is inactive.
        bool onItself;  // the Blinker sits on the label it flashes
    } cases[] = {{"separate label", false}, {"on the label itself", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* label = Ui("FuelText");
        auto* b = (c.onItself ? label : Make("Blink"))->AddComponent<Blinker>();
        b->flashing_Label = label;
        b->activeBlinker();
        EXPECT_FALSE(label->activeSelf()) << "toggled at once";
        // 0.5 s hidden, 0.5 s shown, ...
        EXPECT_EQ(Trace(label, 2.0), ".........##########..........##########.");
        // The trace ended on a hidden sample, so the label being active next shows that stopping
        // brings it back.
        b->disableBlinker();
        EXPECT_TRUE(label->activeSelf());
        EXPECT_FALSE(b->isBlinking());
        EXPECT_EQ(Trace(label, 1.5), std::string(30, '#'));
    }
}

TEST_F(Widgets, BlinkerRestartsItsRhythmAndRejectsABadPeriod) {
    GameObject* label = Ui("Label");
    auto* b = Make("Blink")->AddComponent<Blinker>();
    b->flashing_Label = label;
    b->waktu = 0.2f;
    b->activeBlinker();
    Trace(label, 0.1);
    b->activeBlinker();  // second call: toggles now, the next toggle 0.2 s later
    EXPECT_TRUE(label->activeSelf());
    // The toggle due 0.2 s after the restart shows in the fourth sample, hence three shown first;
    // the old rhythm would have hidden the label by the second.
    EXPECT_EQ(Trace(label, 0.6), "###....####.");
    b->waktu = 0;
    b->activeBlinker();
    EXPECT_FLOAT_EQ(b->waktu, 0.5f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not positive"));
}

TEST_F(Widgets, ColorImgPresetsAndToggle) {
    GameObject* g = Ui("Icon");
    // Inactive while it is being set up, so that enabling happens only once the presets, flags and
    // index are in place.
    g->SetActive(false);
    auto* img = g->AddComponent<Image>();
    img->color = Color(0.2f, 0.3f, 0.4f, 1);
    auto* c = g->AddComponent<ColorImg>();
    c->colors = {Color::white(), Color::red(), Color::blue()};
    c->updateIndexZero = true;
    c->updateOnEnable = true;
    c->indexColor = 2;
    g->SetActive(true);
    EXPECT_EQ(c->image.get(), img) << "found on its own object";
    EXPECT_EQ(c->colors[0], Color(0.2f, 0.3f, 0.4f, 1)) << "index 0 taken from the graphic";
    EXPECT_EQ(img->color, Color::blue()) << "applied on enable";

    // From index 2 the toggle goes to 0, which now holds the graphic's own colour instead of
    // white, and then to 1.
    c->toogleColor();
    EXPECT_EQ(c->indexColor, 0);
    EXPECT_EQ(img->color, Color(0.2f, 0.3f, 0.4f, 1));
    c->toogleColor();
    EXPECT_EQ(c->indexColor, 1);
    EXPECT_EQ(img->color, Color::red());

    c->setColor(7);  // no such preset: left as is
    EXPECT_EQ(c->indexColor, 1);
    EXPECT_EQ(img->color, Color::red());
    c->setColor(-1);
    EXPECT_EQ(img->color, Color::red());

    c->isActive = false;
    // Index 2 is a valid preset, so only the cleared isActive keeps the graphic red.
    c->setColor(2);
    EXPECT_EQ(img->color, Color::red()) << "switched off: ignores requests";
}

TEST_F(Widgets, ColorImgOnARawImageAndWithOnePreset) {
    GameObject* g = Ui("Raw");
    auto* raw = g->AddComponent<RawImage>();
    auto* c = g->AddComponent<ColorImg>();
    c->colors = {Color::green()};
    c->setColor(0);
    EXPECT_EQ(raw->color, Color::green());
    c->toogleColor();  // fewer than two presets: nothing to toggle between
    EXPECT_EQ(c->indexColor, 0);
    EXPECT_EQ(raw->color, Color::green());
    // SetColorAll reaches it while active, not once hidden.
    c->colors = {Color::green(), Color::yellow()};
    ColorImg::SetColorAll(1);
    EXPECT_EQ(raw->color, Color::yellow());
    g->SetActive(false);
    // Preset 0 is green, so staying yellow shows that the hidden object was passed over.
    ColorImg::SetColorAll(0);
    EXPECT_EQ(raw->color, Color::yellow());
}

}  // namespace
}  // namespace ew::test
