#pragma once
// A demo canvas: a title, a money label, coloured images (one filled radially), a slider whose
// value a label shows, two buttons that count clicks, a toggle and a colour picker. Used by the
// UI smoke test and by `--script` runs of the demo. Object names: "Demo Canvas", "Title",
// "Clicks", "Button Plus", "Button Reset", "Volume", "Volume Label", "Gauge", "Picker".
namespace ew {

class Canvas;
// Builds the demo in the active scene of the current world; returns its canvas.
Canvas* BuildUiDemo();

}  // namespace ew
