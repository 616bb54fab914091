/*
 * Says which way an authored edge between node A and node B can be travelled.
 */
#pragma once

namespace ew {

enum class GraphwayConnectionTypes { Bidirectional = 0, UnidirectionalAToB = 1, UnidirectionalBToA = 2 };

}  // namespace ew
