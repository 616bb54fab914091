#include "city_looks.h"

namespace ew::content {

namespace {
// Market towns keep low shops and houses; the big cities reach higher, sooner.
const std::vector<CityLook>& Looks() {
    static const std::vector<CityLook> looks = {
        {{0.20f, 0.45f, 0.65f},
         {0.86f, 0.84f, 0.78f},
         {0.05f, 0.30f, 0.60f},
         Canopy::Sloped,
         true,
         Landmark::ClockTower,
         160,
         {"office_1", "office_2", "office_3", "shop_2"},
         {"shop_1", "shop_2", "house_3"}},
        {{0.72f, 0.22f, 0.16f},
         {0.93f, 0.86f, 0.70f},
         {0.60f, 0.12f, 0.10f},
         Canopy::Gabled,
         false,
         Landmark::Obelisk,
         60,
         {"shop_2", "office_3"},
         {"house_1", "house_2", "house_3", "shop_1"}},
        {{0.35f, 0.55f, 0.25f},
         {0.80f, 0.78f, 0.72f},
         {0.15f, 0.40f, 0.15f},
         Canopy::Arched,
         false,
         Landmark::NameBoard,
         100,
         {"office_3", "shop_2", "shop_1"},
         {"house_1", "house_2", "shop_1"}},
        {{0.10f, 0.62f, 0.70f},
         {0.96f, 0.96f, 0.94f},
         {0.02f, 0.45f, 0.55f},
         Canopy::Sawtooth,
         true,
         Landmark::Lighthouse,
         80,
         {"shop_2", "office_3", "office_1"},
         {"house_2", "house_3", "shop_1"}},
        {{0.85f, 0.55f, 0.12f},
         {0.78f, 0.70f, 0.60f},
         {0.55f, 0.30f, 0.05f},
         Canopy::Sloped,
         false,
         Landmark::WaterTower,
         120,
         {"office_1", "office_3", "shop_2"},
         {"house_1", "shop_1", "shop_2"}},
        {{0.40f, 0.40f, 0.44f},
         {0.66f, 0.64f, 0.62f},
         {0.25f, 0.25f, 0.30f},
         Canopy::Gabled,
         true,
         Landmark::RadioMast,
         40,
         {"shop_2"},
         {"house_1", "house_2", "house_3"}},
        {{0.55f, 0.70f, 0.20f},
         {0.90f, 0.88f, 0.76f},
         {0.30f, 0.45f, 0.05f},
         Canopy::Arched,
         false,
         Landmark::Gate,
         50,
         {"shop_1", "shop_2"},
         {"house_1", "house_2", "house_3"}},
        {{0.50f, 0.20f, 0.55f},
         {0.84f, 0.80f, 0.86f},
         {0.35f, 0.10f, 0.45f},
         Canopy::Sawtooth,
         true,
         Landmark::Dome,
         200,
         {"office_2", "office_1", "office_2", "office_3"},
         {"office_3", "shop_2", "shop_1"}},
    };
    return looks;
}
}  // namespace

const CityLook& CityLookOf(int city) {
    const auto& l = Looks();
    return l[static_cast<size_t>(city >= 1 && city <= static_cast<int>(l.size()) ? city - 1 : 0)];
}

std::string TerminalModel(int city) {
    return "bus_terminal_" + std::to_string(city);
}
std::string LandmarkModel(int city) {
    return "landmark_" + std::to_string(city);
}

float LandmarkHeight(Landmark l) {
    switch (l) {
        case Landmark::ClockTower:
            return 34;
        case Landmark::Obelisk:
            return 30;
        case Landmark::NameBoard:
            return 16;
        case Landmark::WaterTower:
            return 30;
        case Landmark::Lighthouse:
            return 32;
        case Landmark::Dome:
            return 26;
        case Landmark::RadioMast:
            return 60;
        case Landmark::Gate:
            return 18;
    }
    return 0;
}

}  // namespace ew::content
