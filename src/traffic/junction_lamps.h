#pragma once
// Shared by both junction kinds: show one approach green and the rest red.
#include "platform/core/game_object.h"

namespace ew {

struct JunctionLamp {
    GameObject* merah;
    GameObject* hijau;
};

// `green` is 1-based; 0 makes every approach red.
template <size_t N>
inline void SetJunctionLamps(const JunctionLamp (&lamps)[N], int green) {
    for (size_t i = 0; i < N; ++i) {
        const bool g = static_cast<int>(i) + 1 == green;
        if (GameObject* h = lamps[i].hijau; h && h->activeSelf() != g) h->SetActive(g);
        if (GameObject* m = lamps[i].merah; m && m->activeSelf() == g) m->SetActive(!g);
    }
}

}  // namespace ew
