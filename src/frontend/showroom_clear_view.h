#pragma once
// Keeps the vehicle on show in sight of the orbiting showroom camera: a prop of the showroom (the
// vehicle parked in the next bay, a tree, the terminal) that comes between the camera and the
// vehicle, or around the camera, is hidden until the view past it is clear again. The camera's
// own orbit is left as it is.
//
// Scene wiring (on the menu's camera, beside CameraMenu): props = the showroom's props. The vehicle
// on show is the object tagged "Player", found again whenever the garage replaces it.
#include <optional>
#include <vector>

#include "platform/core/bounds.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class GameObject;
class Renderer;

class ShowroomClearView : public Behaviour {
public:
    std::vector<Ref<GameObject>> props;
    float margin = 0.3f;  // m kept clear around a prop's boxes

    void Start() override;
    void LateUpdate() override;
    static void Reflect(TypeBuilder<ShowroomClearView>& t);

    // Whether the segment from a to b passes through the box, and where it enters it (0 at a,
    // 1 at b; 0 when a is inside).
    static bool SegmentHitsBox(const Vector3& a, const Vector3& b, const Bounds& box);
    static std::optional<float> SegmentEntry(const Vector3& a, const Vector3& b, const Bounds& box);

private:
    struct Prop {
        std::vector<Ref<Renderer>> renderers;
        std::vector<Bounds> boxes;  // one per renderer: a terminal's platform and hall are apart
        bool hidden = false;
    };
    std::vector<Prop> props_;
    Ref<GameObject> shown_;
    Bounds shownBox_;
    std::vector<Ref<Renderer>> vehicleParts_;
    Vector3 sight_[9]{};  // points of the vehicle on show the camera must see

    bool FindVehicle();
    bool InTheWay(const Prop& p, float pad) const;
};

}  // namespace ew
