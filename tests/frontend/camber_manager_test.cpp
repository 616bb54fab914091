// The camber and body-height panel: stored values come up on the sliders and the showroom
// vehicle, the sliders act live, SAVE stores them for the vehicle on show.
#include "frontend/camber_manager.h"

#include <gtest/gtest.h>

#include "garage_fixture.h"
#include "platform/ui/slider.h"

namespace ew {
namespace {

// Adds the panel and its three sliders to the garage menu. The panel stays closed until a test
// activates it.
class Camber : public test::GarageWorld {
public:
    CamberManager* panel = nullptr;
    Slider* front = nullptr;
    Slider* rear = nullptr;
    Slider* height = nullptr;
    void SetUp() override {
        // Must come first: it creates the scene and the menu used below.
        GarageWorld::SetUp();
        PlayerPrefs::SetInt("Currency", 3000);
        auto* p = new GameObject("Camber", scene);
        // Inactive before the component is added, so the panel does not open until its menu and
        // sliders are wired.
        p->SetActive(false);
        panel = p->AddComponent<CamberManager>();
        panel->menuManager = menu;
        auto slider = [&](const char* name, float lo, float hi) {
            auto* s = (new GameObject(name, scene))->AddComponent<Slider>();
            s->minValue = lo, s->maxValue = hi;
            return s;
        };
        panel->frontChamberSlider = front = slider("Front", -8, 8);
        panel->rearChamberSlider = rear = slider("Rear", -8, 8);
        panel->airSusSlider = height = slider("Height", -0.2f, 0.2f);
    }
    // Signed roll of a wheel on the vehicle shown. An angle above 180 is brought below zero: 357
    // becomes −3, which can then be compared with a slider value.
    float Roll(const char* wheel) {
        float z = Quat::EulerAngles(Shown()->transform()->Find(wheel)->LocalRotation()).z;
        return z > 180 ? z - 360 : z;
    }
};

TEST_F(Camber, SavingStoresFrontAndRearMirroredOnTheRightWheels) {
    Open();
    // The vehicle is chosen before the panel opens, because the panel loads its values for the
    // vehicle on show at that moment.
    menu->NextCar();
    panel->gameObject()->SetActive(true);
    front->SetValue(3);
    rear->SetValue(-2);
    height->SetValue(0.1f);
    Frame();
    // One slider drives an axle: the left wheel takes its value and the right wheel the negative,
    // so 3 gives 3 and −3.
    EXPECT_NEAR(Roll("WheelFL"), 3, 1e-3f);
    EXPECT_NEAR(Roll("WheelFR"), -3, 1e-3f);
    EXPECT_NEAR(Roll("WheelRL"), -2, 1e-3f);
    EXPECT_NEAR(Roll("WheelRR"), 2, 1e-3f);
    EXPECT_NEAR(Shown()->transform()->Find("Body")->LocalPosition().y, 0.1f, 1e-5f);
    panel->SaveCamber();
    const std::pair<const char*, float> keys[] = {
        {"CamberFL1", 3}, {"CamberFR1", -3}, {"CamberRL1", -2}, {"CamberRR1", 2}, {"AirSus1", 0.1f}};
    // The default of 99 lies outside the slider ranges, so a key that was not saved cannot pass by
    // chance.
    for (auto [key, value] : keys) EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(key, 99), value) << key;
    EXPECT_FALSE(PlayerPrefs::HasKey("CamberFL0"));
}

TEST_F(Camber, OpeningThePanelShowsTheStoredValuesOrZero) {
    PlayerPrefs::SetFloat("CamberFL2", 4);
    PlayerPrefs::SetFloat("CamberFR2", -4);
    PlayerPrefs::SetFloat("CamberRL2", 1.5f);
    PlayerPrefs::SetFloat("CamberRR2", -1.5f);
    PlayerPrefs::SetFloat("AirSus2", -0.05f);
    Open();
    panel->gameObject()->SetActive(true);  // vehicle 0: nothing stored
    EXPECT_FLOAT_EQ(front->value, 0);
    EXPECT_FLOAT_EQ(rear->value, 0);
    EXPECT_FLOAT_EQ(height->value, 0);
    EXPECT_NEAR(Roll("WheelFL"), 0, 1e-3f);
    // Closed and opened again around the change of vehicle, so that the sliders load vehicle 2's
    // values.
    panel->gameObject()->SetActive(false);
    menu->NextCar();
    menu->NextCar();
    Frame();  // the new copy applies its own stored camber when it wakes
    EXPECT_NEAR(Roll("WheelFL"), 4, 1e-3f);
    panel->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(front->value, 4);
    EXPECT_FLOAT_EQ(rear->value, 1.5f);
    EXPECT_FLOAT_EQ(height->value, -0.05f);
    EXPECT_EQ(panel->carID, 2);
}

}  // namespace
}  // namespace ew
