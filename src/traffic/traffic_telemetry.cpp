#include "traffic/traffic_telemetry.h"

#include "navigation/graphway_gps.h"
#include "platform/core/game_object.h"
#include "traffic/car_ai_controller.h"
#include "traffic/pool/recycler_manager.h"

namespace ew {

void AddTrafficTelemetry(nlohmann::json& line) {
    line["trafficCars"] = CarAIController::LiveCount();
    // Only look for a registry while a game scene has one; the accessor logs an error otherwise.
    if (GameObject::Find("RecyclerManager")) {
        if (auto* rm = VETRA::RecyclerManager::Instance()) {
            nlohmann::json pools = nlohmann::json::object();
            int created = 0, parked = 0;
            for (const auto& b : rm->Pools) {
                pools[b.Label()] = {b.ObjectCount(), static_cast<int>(b.PooledObjects.size())};
                created += b.ObjectCount();
                parked += static_cast<int>(b.PooledObjects.size());
            }
            line["pools"] = pools;
            line["poolCreated"] = created;
            line["poolParked"] = parked;
        }
    }
    if (GraphwayGPS* gps = GraphwayGPS::Current()) line["gpsRouteM"] = gps->routeLength();
}

}  // namespace ew
