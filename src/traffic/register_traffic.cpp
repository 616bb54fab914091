#include "traffic/register_traffic.h"

#include "platform/core/reflect.h"
#include "traffic/car_ai_controller.h"
#include "traffic/move_path.h"

namespace ew {

void RegisterTrafficTypes() {
    RegisterCoreTypes();
    TypeRegistry::Register<MovePath>("MovePath");
    TypeRegistry::Register<CarAIController>("CarAIController");
}

}  // namespace ew
