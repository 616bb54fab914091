/*
 * Gathers traffic, pool and GPS figures into one JSON object, built afresh on each call. The car
 * count is written unconditionally; the pool, nearest-car and GPS parts first check that their
 * source exists and otherwise leave their keys out, so a reader must accept lines without them.
 */
#include "traffic/traffic_telemetry.h"

#include "navigation/graphway_gps.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/line_renderer.h"
#include "scene/telemetry.h"
#include "traffic/car_ai_controller.h"
#include "traffic/pool/recycler_manager.h"

namespace ew {

void AddTrafficTelemetry() {
    Telemetry::AddField("traffic", [] { return TrafficTelemetry(); });
}

nlohmann::json TrafficTelemetry() {
    nlohmann::json line = nlohmann::json::object();
    line["trafficCars"] = CarAIController::LiveCount();
    // Only look for a registry while a game scene has one; the accessor logs an error otherwise.
    if (GameObject::Find("RecyclerManager")) {
        if (auto* rm = VETRA::RecyclerManager::Instance()) {
            nlohmann::json pools = nlohmann::json::object();
            int created = 0, parked = 0;
            for (const auto& b : rm->Pools) {
                // The braces make a two-element array, created first and parked second: 12 created
                // with 4 parked gives [12, 4].
                pools[b.Label()] = {b.ObjectCount(), static_cast<int>(b.PooledObjects.size())};
                created += b.ObjectCount();
                parked += static_cast<int>(b.PooledObjects.size());
            }
            line["pools"] = pools;
            line["poolCreated"] = created;
            line["poolParked"] = parked;
        }
    }
    if (GameObject* player = GameObject::FindWithTag("Player")) {
        const Vector3 p = player->transform()->Position();
        // -1 means no car found yet. The first car with a controller replaces it, and if none does
        // the key is left out.
        float nearest = -1;
        for (GameObject* car : GameObject::FindGameObjectsWithTag("Car"))
            if (car->GetComponent<CarAIController>()) {
                const float d = Vec3::Distance(p, car->transform()->Position());
                if (nearest < 0 || d < nearest) nearest = d;
            }
        if (nearest >= 0) line["trafficNearestM"] = nearest;
    }
    if (GraphwayGPS* gps = GraphwayGPS::Current()) {
        line["gpsRouteM"] = gps->routeLength();
        // An empty line has no last point to read, so the end is written only when positions
        // exist.
        if (LineRenderer* lr = gps->lineRenderer.get(); lr && !lr->positions.empty()) {
            const Vector3 e = lr->positions.back();
            line["gpsEnd"] = {e.x, e.y, e.z};
        }
    }
    return line;
}

}  // namespace ew
