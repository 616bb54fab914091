/*
 * Enters the shared interface sound player in the type registry.
 */
#include "common/register_common.h"

#include "common/snd_player.h"
#include "platform/core/reflect.h"

namespace ew {

void RegisterCommonTypes() {
    TypeRegistry::Register<SndPlayer>("SndPlayer");
}

}  // namespace ew
