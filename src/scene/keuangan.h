#pragma once
// The wallet: process-wide, mirrored in the stored "Currency". Every operation writes back.
#include "platform/core/component.h"

namespace ew {

class Keuangan : public Component {
public:
    static inline int startingCurrency = 3000;  // the balance after a reset
    static inline int currency = 0;             // in memory; mirrors "Currency"

    // A store without "Currency" is reset (every key) and holds startingCurrency.
    static void LoadCurrency();
    static void SaveCurrency();
    // Reloads first, so an amount another component stored since is not lost.
    static void AddCurrency(int amount);
    // No reload and no balance test: callers test the balance; it may go negative.
    static void DeductCurrency(int amount);
    // Deletes every key of the store, then stores startingCurrency.
    static void ClearData();
};

}  // namespace ew
