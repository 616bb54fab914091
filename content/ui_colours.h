#pragma once
// The game's interface colours: a deep navy UI with an amber accent, shared by the menu's and
// the drive's screens.
#include "platform/core/math.h"

namespace ew::content::ui {

inline const Color kNavy{0.06f, 0.10f, 0.18f, 0.92f};
inline const Color kNavyLight{0.12f, 0.19f, 0.32f, 0.95f};
inline const Color kAmber{1.0f, 0.67f, 0.10f, 1};
inline const Color kGreen{0.12f, 0.68f, 0.36f, 1};
inline const Color kRed{0.85f, 0.22f, 0.20f, 1};
inline const Color kBlue{0.10f, 0.45f, 0.85f, 1};

}  // namespace ew::content::ui
