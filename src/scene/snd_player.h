#pragma once
// Moved to common/ so every game folder can reach it; this forward goes once all includes use it.
#include "common/snd_player.h"
