// The digital speed: whole km/h from the gauges' speed, backwards as positive, and the text
// rewritten only when the number changes.
#include "vehicle/digital_speed.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/test_world.h"
#include "vehicle/speedo_meter.h"

namespace ew::test {
namespace {

class Digits : public TestWorld {
public:
    SpeedoMeter* sm = nullptr;
    DigitalSpeed* ds = nullptr;
    Text* text = nullptr;
    void SetUp() override {
        auto* hud = Make("Gauges");
        sm = hud->AddComponent<SpeedoMeter>();
        auto* label = Make("Kmh", hud);
        label->AddComponent<RectTransform>();
        text = label->AddComponent<Text>();
        ds = hud->AddComponent<DigitalSpeed>();
        ds->speedo = sm;
        ds->text = text;
        Frame();
    }
    // The gauges' value for the next frame (no vehicle: it keeps what is set).
    std::string Show(float kmh) {
        sm->currentSpeed = kmh;
        Frame();
        return text->text;
    }
};

TEST_F(Digits, ShowsWholeKilometresPerHour) {
    struct Case {
        float kmh;
        const char* shown;
    } cases[] = {{0, "0"},       {0.4f, "0"}, {0.6f, "1"},     {46.4f, "46"}, {46.5f, "47"}, {99.7f, "100"},
                 {-12.3f, "12"}, {NAN, "0"},  {INFINITY, "0"}, {5000, "999"}, {30, "30"}};
    for (const Case& c : cases) EXPECT_EQ(Show(c.kmh), c.shown) << c.kmh;
}

TEST_F(Digits, TextIsLeftAloneWhileTheNumberHolds) {
    EXPECT_EQ(Show(52.2f), "52");
    text->text = "marker";
    EXPECT_EQ(Show(51.8f), "marker") << "still 52: nothing written";
    EXPECT_EQ(Show(53.0f), "53");
    ds->text = nullptr;
    sm->currentSpeed = 70;
    Frame();  // no label: nothing to do, no crash
    ds->speedo = nullptr;
    Frame();
}

}  // namespace
}  // namespace ew::test
