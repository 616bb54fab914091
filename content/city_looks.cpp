/*
 * Holds the table of what sets the eight cities apart and derives model names, hall boxes and
 * landmark heights for the code that builds the models. A caller takes a look from CityLookOf,
 * then passes its hall to HallBlocks and its landmark to LandmarkHeight. The table is filled once
 * and only read afterwards.
 */
#include "city_looks.h"

namespace ew::content {

namespace {
// Market towns keep low shops and houses; the big cities reach higher, sooner.
const std::vector<CityLook>& Looks() {
    // A row's position is its city number less one, so the order must stay, and values follow the
    // field order of CityLook and HallShape. Static storage keeps the references CityLookOf hands
    // out valid for the whole run.
    static const std::vector<CityLook> looks = {
        {{0.20f, 0.45f, 0.65f},
         {0.86f, 0.84f, 0.78f},
         {0.05f, 0.30f, 0.60f},
         Canopy::Sloped,
         true,
         {HallForm::Clerestory, 30, 6.4f, 10},
         Landmark::ClockTower,
         160,
         {"office_1", "office_2", "office_3", "shop_2"},
         {"shop_1", "shop_2", "house_3"}},
        {{0.72f, 0.22f, 0.16f},
         {0.93f, 0.86f, 0.70f},
         {0.60f, 0.12f, 0.10f},
         Canopy::Gabled,
         false,
         {HallForm::Stepped, 36, 7.5f, 10},
         Landmark::Obelisk,
         60,
         {"shop_2", "office_3"},
         {"house_1", "house_2", "house_3", "shop_1"}},
        {{0.35f, 0.55f, 0.25f},
         {0.80f, 0.78f, 0.72f},
         {0.15f, 0.40f, 0.15f},
         Canopy::Arched,
         false,
         {HallForm::LShaped, 24, 6.2f, 9, -1},
         Landmark::NameBoard,
         100,
         {"office_3", "shop_2", "shop_1"},
         {"house_1", "house_2", "shop_1"}},
        {{0.10f, 0.62f, 0.70f},
         {0.96f, 0.96f, 0.94f},
         {0.02f, 0.45f, 0.55f},
         Canopy::Sawtooth,
         true,
         {HallForm::Block, 22, 8.5f, 9},
         Landmark::Lighthouse,
         80,
         {"shop_2", "office_3", "office_1"},
         {"house_2", "house_3", "shop_1"}},
        {{0.85f, 0.55f, 0.12f},
         {0.78f, 0.70f, 0.60f},
         {0.55f, 0.30f, 0.05f},
         Canopy::Sloped,
         false,
         {HallForm::Clerestory, 38, 6.2f, 12},
         Landmark::WaterTower,
         120,
         {"office_1", "office_3", "shop_2"},
         {"house_1", "shop_1", "shop_2"}},
        {{0.40f, 0.40f, 0.44f},
         {0.66f, 0.64f, 0.62f},
         {0.25f, 0.25f, 0.30f},
         Canopy::Gabled,
         true,
         {HallForm::Block, 30, 6.4f, 10},
         Landmark::RadioMast,
         40,
         {"shop_2"},
         {"house_1", "house_2", "house_3"}},
        {{0.55f, 0.70f, 0.20f},
         {0.90f, 0.88f, 0.76f},
         {0.30f, 0.45f, 0.05f},
         Canopy::Arched,
         false,
         {HallForm::LShaped, 32, 7.0f, 8, 1},
         Landmark::Gate,
         50,
         {"shop_1", "shop_2"},
         {"house_1", "house_2", "house_3"}},
        {{0.50f, 0.20f, 0.55f},
         {0.84f, 0.80f, 0.86f},
         {0.35f, 0.10f, 0.45f},
         Canopy::Sawtooth,
         true,
         {HallForm::Stepped, 26, 10.0f, 11},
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
    // The range is tested on the int, before the cast, so a negative number cannot become a huge
    // index. City 8 reads row 7; 0 and 9 read row 0.
    return l[static_cast<size_t>(city >= 1 && city <= static_cast<int>(l.size()) ? city - 1 : 0)];
}

std::string TerminalModel(int city) {
    return "bus_terminal_" + std::to_string(city);
}
std::string LandmarkModel(int city) {
    return "landmark_" + std::to_string(city);
}

std::vector<HallBlock> HallBlocks(const HallShape& h) {
    // Half a depth behind the front line, so halls of any depth meet the platform: depth 10 gives
    // z = -9, a hall from -4 to -14.
    const float z = kHallFront - h.depth / 2;
    std::vector<HallBlock> blocks;
    switch (h.form) {
        case HallForm::Block:
            blocks.push_back({{0, h.height / 2, z}, {h.width, h.height, h.depth}});
            break;
        case HallForm::Stepped: {
            // The parts add up to the full width: 36 m gives a 14.4 m middle and two 10.8 m wings
            // centred 12.6 m out; a 7.5 m hall gets 4.65 m high wings.
            const float mid = h.width * 0.4f, low = h.height * 0.62f, side = (h.width - mid) / 2;
            blocks.push_back({{0, h.height / 2, z}, {mid, h.height, h.depth}});
            // Taking 2 m off the depth and moving 1 m back sets the wings' fronts 2 m behind the
            // middle's, with the rear walls still in line.
            for (float s : {-1.0f, 1.0f})
                blocks.push_back({{s * (mid + side) / 2, low / 2, z - 1}, {side, low, h.depth - 2}});
            break;
        }
        case HallForm::LShaped: {
            // The wing shares the front line and runs 12 m past the hall's rear wall: depth 9
            // gives 21 m, from z = -4 to -25.
            const float wing = 9, back = h.depth + 12;
            blocks.push_back({{0, h.height / 2, z}, {h.width, h.height, h.depth}});
            blocks.push_back({{h.wing * (h.width - wing) / 2, h.height * 0.8f / 2, kHallFront - back / 2},
                              {wing, h.height * 0.8f, back}});
            break;
        }
        case HallForm::Clerestory: {
            blocks.push_back({{0, h.height / 2, z}, {h.width, h.height, h.depth}});
            blocks.push_back({{0, h.height + 1.0f, z}, {h.width * 0.7f, 2.0f, h.depth * 0.45f}, true});
            break;
        }
    }
    return blocks;
}

// Typed in by hand, so a change to a shape in CityLandmark needs the same change here: its
// collider and stored height use these figures.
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
    // Reached only by a value outside the enum, as the switch names every landmark.
    return 0;
}

}  // namespace ew::content
