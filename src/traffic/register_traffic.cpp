/*
 * Enters the core types and then the traffic components in the type registry, each under a string
 * key. A component added to the traffic module needs its header and a line here to be registered
 * with the others.
 */
#include "traffic/register_traffic.h"

#include "platform/core/reflect.h"
#include "traffic/car_ai_controller.h"
#include "traffic/car_controller.h"
#include "traffic/horn_sensor.h"
#include "traffic/move_path.h"
#include "traffic/perempatan.h"
#include "traffic/pertigaan.h"
#include "traffic/random_texture_ai.h"
#include "traffic/traffic_light_manager.h"
#include "traffic/traffic_manager.h"
#include "traffic/traffic_path.h"
#include "traffic/traffic_point.h"
#include "traffic/wheel_set.h"

namespace ew {

void RegisterTrafficTypes() {
    // The core types go in before the traffic types, whichever module is registered first.
    RegisterCoreTypes();
    TypeRegistry::Register<MovePath>("MovePath");
    TypeRegistry::Register<CarAIController>("CarAIController");
    TypeRegistry::Register<WheelSet>("WheelSet");
    TypeRegistry::Register<CarController>("CarController");
    TypeRegistry::Register<TrafficPoint>("TrafficPoint");
    TypeRegistry::Register<TrafficPath>("TrafficPath");
    TypeRegistry::Register<TrafficManager>("TrafficManager");
    // The key repeats the class's own spelling, with a small h, unlike its neighbours.
    TypeRegistry::Register<hornSensor>("hornSensor");
    TypeRegistry::Register<RandomTextureAI>("RandomTextureAI");
    TypeRegistry::Register<Perempatan>("Perempatan");
    TypeRegistry::Register<Pertigaan>("Pertigaan");
    TypeRegistry::Register<TrafficLightManager>("TrafficLightManager");
}

}  // namespace ew
