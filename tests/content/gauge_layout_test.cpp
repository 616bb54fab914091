// The gauges as the content builder lays them out: the gear reads from its own framed
// indicator in the tachometer, the engine speed sits clear of the dial's numbers, and the speed
// in digits stands in the speedometer where the eye goes.
#include <gtest/gtest.h>

#include <map>

#include "platform/data/scene_manager.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/game_world.h"
#include "support/test_world.h"
#include "vehicle/digital_speed.h"
#include "vehicle/speedo_meter.h"

namespace ew {
namespace {

const std::string kRoot = std::string(EIGHTWAY_BINARY_DIR) + "/assets";

struct Box {
    float x0, y0, x1, y1;
    bool Inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    float cx() const { return (x0 + x1) * 0.5f; }
    float cy() const { return (y0 + y1) * 0.5f; }
    float w() const { return x1 - x0; }
};
std::ostream& operator<<(std::ostream& o, const Box& b) {
    return o << "(" << b.x0 << "," << b.y0 << ")-(" << b.x1 << "," << b.y1 << ")";
}
Box BoxOf(const Component* c) {
    Vector3 k[4];
    c->gameObject()->GetComponent<RectTransform>()->GetWorldCorners(k);
    return {k[0].x, k[0].y, k[2].x, k[2].y};
}

class GaugeLayout : public test::TestWorld {
public:
    GaugeLayout() { test::InstallHeadlessGame(*world, kRoot); }
};

TEST_F(GaugeLayout, GearRpmAndDigitalSpeedEachHaveTheirOwnPlace) {
    SceneHandle h = SceneManager::LoadScene("Play", LoadSceneMode::Additive);
    ASSERT_TRUE(h.isLoaded);
    Frame();
    SpeedoMeter* speedo = nullptr;
    DigitalSpeed* digits = nullptr;
    for (GameObject* r : h.scene->GetRootGameObjects()) {
        if (auto* s = r->GetComponentInChildren<SpeedoMeter>(true)) speedo = s;
        if (auto* d = r->GetComponentInChildren<DigitalSpeed>(true)) digits = d;
    }
    ASSERT_TRUE(speedo && digits && speedo->GearText && speedo->RPMText && digits->text);
    EXPECT_EQ(digits->speedo.get(), speedo);
    std::map<std::string, Box> at;
    for (Transform* t : speedo->gameObject()->GetComponentsInChildren<Transform>(true)) {
        const std::string n(t->gameObject()->Name());
        if (n == "Tachometer" || n == "Speedometer" || n == "GearIndicator" || n == "SpeedDigits" ||
            n == "RPM")
            at[n] = BoxOf(t);
    }
    ASSERT_EQ(at.size(), 5u);
    const Box tacho = at["Tachometer"], speed = at["Speedometer"], gear = at["GearIndicator"],
              rpm = at["RPM"], kmh = at["SpeedDigits"];
    SCOPED_TRACE(testing::Message() << "tacho " << tacho << " speed " << speed << " gear " << gear << " rpm "
                                    << rpm << " kmh " << kmh);
    EXPECT_TRUE(gear.Inside(tacho)) << "the gear is read in the tachometer";
    EXPECT_FALSE(gear.Overlaps(speed)) << "not where km/h is read";
    EXPECT_TRUE(kmh.Inside(speed));
    EXPECT_TRUE(BoxOf(speedo->GearText.get()).Inside(gear));
    EXPECT_TRUE(BoxOf(digits->text.get()).Inside(kmh));
    EXPECT_TRUE(rpm.Inside(tacho));
    EXPECT_FALSE(rpm.Overlaps(gear));
    // The dials' lowest numbers (start and end of the scale) sit 0.22 of the dial's size below
    // and beside its centre, about a tenth of the size across: the read-outs keep off them.
    for (const Box* dial : {&tacho, &speed}) {
        float s = dial->w();
        for (float side : {-1.0f, 1.0f}) {
            Box label{dial->cx() + side * 0.22f * s - 0.05f * s, dial->cy() - 0.22f * s - 0.04f * s,
                      dial->cx() + side * 0.22f * s + 0.05f * s, dial->cy() - 0.22f * s + 0.04f * s};
            for (const Box* b : {&gear, &rpm, &kmh})
                EXPECT_FALSE(b->Overlaps(label)) << *b << " covers the label " << label;
        }
    }
    // Under the pivot, not across it: the needle's hub stays visible.
    EXPECT_LT(gear.y1, tacho.cy());
    EXPECT_LT(kmh.y1, speed.cy());
}

}  // namespace
}  // namespace ew
