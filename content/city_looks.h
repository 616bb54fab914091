#pragma once
// What makes each of the eight cities recognisable: its terminal's colours and canopy, the
// mix and height of its buildings, and the landmark a driver sees from the highway.
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace ew::content {

enum class Canopy { Sloped, Gabled, Arched, Sawtooth };
enum class Landmark { ClockTower, Obelisk, NameBoard, WaterTower, Lighthouse, Dome, RadioMast, Gate };

// The terminal hall's outline. Every hall keeps its front on the platform's back edge with the
// entrance and the name board in the middle; what differs is its width, height and form.
enum class HallForm {
    Block,       // one box
    Stepped,     // a tall middle between lower wings
    LShaped,     // a wing running back from one end
    Clerestory,  // a raised, glazed roof light along the middle
};
struct HallShape {
    HallForm form = HallForm::Block;
    float width = 30, height = 6.4f, depth = 10;
    float wing = 1;  // LShaped: -1 the wing at -x, 1 at +x
};
// One box of a hall, in the terminal model's frame (the platform's back edge is z = -4).
struct HallBlock {
    glm::vec3 centre{0}, size{0};
    bool glazed = false;  // a roof light: glass sides
};
inline constexpr float kHallFront = -4;

struct CityLook {
    glm::vec3 roof{0};   // the terminal's canopy
    glm::vec3 walls{0};  // the terminal hall
    glm::vec3 board{0};  // the name board's panel behind the white lettering
    Canopy canopy = Canopy::Sloped;
    bool hallTower = false;  // a tower beside the hall's entrance
    HallShape hall;
    Landmark landmark = Landmark::ClockTower;
    float downtown = 140;                      // m from the centre along the main street that is offices
    std::vector<std::string> offices, houses;  // scenery model names its streets are built from
};

// 1..8; anything else gets city 1's look.
const CityLook& CityLookOf(int city);
// "bus_terminal_N", "landmark_N": the per-city scenery model names (under models/scenery/).
std::string TerminalModel(int city);
std::string LandmarkModel(int city);
// The boxes of a city's hall; the first one holds the entrance and the name board.
std::vector<HallBlock> HallBlocks(const HallShape& hall);
// The tallest point of a landmark model above its base, m.
float LandmarkHeight(Landmark l);

}  // namespace ew::content
