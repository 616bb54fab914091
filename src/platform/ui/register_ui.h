#pragma once
namespace ew {
// Registers every UI component type, its enums and the ".ttf" font loader. Safe to call twice.
void RegisterUiTypes();
}  // namespace ew
