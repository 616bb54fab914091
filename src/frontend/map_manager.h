#pragma once
// The route-selection panel: origin, then destination, then the game scene starts.
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace ew {

class MenuManager;
class Text;
class Button;

class MapManager : public Behaviour {
public:
    Ref<MenuManager> menuManager;
    // Display names of cities 1..8 (scene settings).
    std::string Satu, Dua, Tiga, Empat, Lima, Enam, Tujuh, Delapan;
    Ref<GameObject> PanelOrigin, PanelDestination;
    Ref<Text> Kota1, Kota2, Kota3, Kota4, Kota5, Kota6, Kota7, Kota8;
    Ref<Text> KotaDestination1, KotaDestination2, KotaDestination3, KotaDestination4, KotaDestination5,
        KotaDestination6, KotaDestination7, KotaDestination8;
    Ref<Button> Destination1, Destination2, Destination3, Destination4, Destination5, Destination6,
        Destination7, Destination8;

    void OnEnable() override;
    void TombolOrigin(int nomor);
    void TombolDestination(int nomor);

    static const char* CityWord(int nomor);  // "Satu" … "Delapan"; null outside 1..8
    static void Reflect(TypeBuilder<MapManager>& t);

private:
    const std::string& DisplayName(int city) const;
    Button* DestinationButton(int city) const;
};

}  // namespace ew
