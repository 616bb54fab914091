#pragma once
// A checklist of what a vehicle model has, kept with the template for whoever prepares models;
// the game reads none of it.
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class VehicleFeatured : public Behaviour {
public:
    bool pintuKiri = false;    // left (boarding) door
    bool pintuKanan = false;   // right door
    bool pintuDouble = false;  // double-leaf door
    bool pintuMesin = false;   // engine cover
    bool pintuBagasi = false;  // luggage door
    bool wiper = false;
    bool setir = false;        // steering-wheel model
    bool spion = false;        // mirror set
    bool cameraSopir = false;  // driver viewpoint
    bool lampu = false;        // head and tail lamps
    bool reting = false;       // indicators
    bool strobo = false;       // strobe lamps

    static void Reflect(TypeBuilder<VehicleFeatured>& t) {
        t.Field("pintuKiri", &VehicleFeatured::pintuKiri)
            .Field("pintuKanan", &VehicleFeatured::pintuKanan)
            .Field("pintuDouble", &VehicleFeatured::pintuDouble)
            .Field("pintuMesin", &VehicleFeatured::pintuMesin)
            .Field("pintuBagasi", &VehicleFeatured::pintuBagasi)
            .Field("wiper", &VehicleFeatured::wiper)
            .Field("setir", &VehicleFeatured::setir)
            .Field("spion", &VehicleFeatured::spion)
            .Field("cameraSopir", &VehicleFeatured::cameraSopir)
            .Field("lampu", &VehicleFeatured::lampu)
            .Field("reting", &VehicleFeatured::reting)
            .Field("strobo", &VehicleFeatured::strobo);
    }
};

}  // namespace ew
