#include "navigation/graphway_gps.h"

#include <string>

#include "navigation/graphway.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/data/player_prefs.h"
#include "platform/render/line_renderer.h"
#include "scene/game_manager.h"

namespace ew {

void GraphwayGPS::Reflect(TypeBuilder<GraphwayGPS>& t) {
    t.Field("lineRenderer", &GraphwayGPS::lineRenderer).Field("lineHeight", &GraphwayGPS::lineHeight);
}

void GraphwayGPS::Start() {
    current_ = this;
    GameObject* gc = GameObject::FindWithTag("GameController");
    gameManager = gc ? gc->GetComponent<GameManager>() : nullptr;
    if (GameManager* gm = gameManager.get()) {
        Spawn1 = gm->Spawn1, Spawn2 = gm->Spawn2, Spawn3 = gm->Spawn3, Spawn4 = gm->Spawn4;
        Spawn5 = gm->Spawn5, Spawn6 = gm->Spawn6, Spawn7 = gm->Spawn7, Spawn8 = gm->Spawn8;
    }
    if (!lineRenderer) lineRenderer = GetComponent<LineRenderer>();
    Resolve();
}

void GraphwayGPS::Resolve() {
    if (!startPoint) startPoint = GameObject::FindWithTag("Player");
    if (finishPoint) return;
    const std::string dest = PlayerPrefs::GetString("Destination");
    const char* words[] = {"Satu", "Dua", "Tiga", "Empat", "Lima", "Enam", "Tujuh", "Delapan"};
    Ref<Transform>* spawns[] = {&Spawn1, &Spawn2, &Spawn3, &Spawn4, &Spawn5, &Spawn6, &Spawn7, &Spawn8};
    for (int i = 0; i < 8; ++i)
        if (dest == words[i]) finishPoint = *spawns[i];
}

void GraphwayGPS::OnDestroy() {
    if (current_.get() == this) current_ = nullptr;
}

void GraphwayGPS::FindPathCallback(std::vector<GwWaypoint>* route) {
    pending_ = false;
    if (!route) {
        Debug::Log("Path to target position not found!");
        return;
    }
    // Swapped, not moved: the search keeps our old storage for the next route.
    if (!waypoints) waypoints.emplace();
    waypoints->swap(*route);
}

void GraphwayGPS::Update() {
    // The controller places the vehicle and writes a missing destination in its own first
    // frame, which may come after ours: look again for a moment while either is unknown.
    if ((!startPoint || !finishPoint) && resolveTries_ < 60) ++resolveTries_, Resolve();
    GameObject* vehicle = startPoint.get();
    Transform* finish = finishPoint.get();
    if (!vehicle || !finish) return;
    // One request of ours in the queue at a time: the next goes out when the last is answered.
    if (!pending_ && Graphway::instance) {
        pending_ = true;
        ++requests_;
        Ref<GraphwayGPS> self(this);
        Graphway::FindPath(vehicle->transform()->Position(), finish->Position(),
                           [self](std::vector<GwWaypoint>* route) {
                               if (GraphwayGPS* gps = self.get()) gps->FindPathCallback(route);
                           });
    }
    Draw();
}

void GraphwayGPS::Draw() {
    if (!waypoints) return;
    const std::vector<GwWaypoint>& route = *waypoints;
    const size_t c = route.size();
    line_.resize(c + 1);
    const Vector3 lift(0, lineHeight, 0);
    line_[0] = startPoint->transform()->Position() + lift;
    for (size_t i = 1; i < c; ++i) line_[i] = route[i].position + lift;
    line_[c] = finishPoint->Position() + lift;
    routeLength_ = 0;
    for (size_t i = 1; i < line_.size(); ++i) routeLength_ += Vec3::Distance(line_[i - 1], line_[i]);
    if (LineRenderer* lr = lineRenderer.get()) lr->SetPositions(line_);
}

}  // namespace ew
