/*
 * Registers the navigation components under their type names, together with the names and values
 * of the edge direction enum.
 */
#include "navigation/register_navigation.h"

#include "navigation/gps_distance_label.h"
#include "navigation/graphway.h"
#include "navigation/graphway_connection.h"
#include "navigation/graphway_gps.h"
#include "navigation/graphway_node.h"
#include "platform/core/reflect.h"

namespace ew {

void RegisterNavigationTypes() {
    RegisterCoreTypes();
    // These numbers repeat the enumerators of GraphwayConnectionTypes by hand, so a change there
    // has to be made here too.
    TypeRegistry::RegisterEnum<GraphwayConnectionTypes>(
        "GraphwayConnectionTypes",
        {{"Bidirectional", 0}, {"UnidirectionalAToB", 1}, {"UnidirectionalBToA", 2}});
    TypeRegistry::Register<GraphwayNode>("GraphwayNode");
    TypeRegistry::Register<GraphwayConnection>("GraphwayConnection");
    TypeRegistry::Register<Graphway>("Graphway");
    TypeRegistry::Register<GraphwayGPS>("GraphwayGPS");
    TypeRegistry::Register<GpsDistanceLabel>("GpsDistanceLabel");
}

}  // namespace ew
