#pragma once
// Each city's own terminal and landmark models.
#include "model.h"

namespace ew::content {

// The face material a terminal's or landmark's name board carries; SignText paints the name on it.
inline constexpr const char* kTerminalBoardMaterial = "Sign_TerminalName";
inline constexpr const char* kLandmarkBoardMaterial = "Sign_LandmarkName";

Model CityTerminal(int city);
Model CityLandmark(int city);

}  // namespace ew::content
