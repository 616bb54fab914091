#include "platform/input/register_input.h"

namespace ew {
void RegisterInputTypes() {}
}  // namespace ew
