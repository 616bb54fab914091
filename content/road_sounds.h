#pragma once
// The sounds of the road, synthesized like the others: tyres rolling on asphalt, wind past the
// body, a city's distant bustle and birds in the country. All loops.
#include <vector>

namespace ew::content {

std::vector<float> TyreRoll();
std::vector<float> Wind();
std::vector<float> CityAmbience();
std::vector<float> Birds();

}  // namespace ew::content
