#pragma once
// The twenty traffic car kinds "Car1" ... "Car20": front wheels at positive local z, the
// root on the ground between the axles, a box-collider size in the root's extras.
#include <vector>

#include "model.h"

namespace ew::content {

// What a traffic car is built from: its body kind, size, wheels and paint.
struct TrafficCarBlueprint {
    const char* kind;  // sedan, hatchback, suv, pickup, van, truck, minibus, bus
    float length, width, height, wheelRadius, wheelbase;
    glm::vec3 color;
};

const std::vector<TrafficCarBlueprint>& TrafficCarBlueprints();  // index 0 is "Car1"
Model BuildTrafficCar(int index);

}  // namespace ew::content
