#pragma once
// Where each node of a loaded model sits in the model's frame, through every parent.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/render/model.h"

namespace ew::test {

inline std::vector<glm::dmat4> NodeMatrices(const ew::Model& model) {
    std::vector<glm::dmat4> world(model.nodes.size(), glm::dmat4(1));
    for (size_t i = 0; i < model.nodes.size(); ++i) {  // parents come first
        const auto& n = model.nodes[i];
        glm::dmat4 local = glm::translate(glm::dmat4(1), glm::dvec3(n.position)) *
                           glm::dmat4(glm::mat4_cast(n.rotation)) *
                           glm::scale(glm::dmat4(1), glm::dvec3(n.scale));
        world[i] = n.parent >= 0 ? world[static_cast<size_t>(n.parent)] * local : local;
    }
    return world;
}

}  // namespace ew::test
