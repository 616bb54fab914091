#pragma once
// A static triangle mesh (roads, buildings). On a dynamic body it is replaced by its convex hull.
#include <memory>
#include <vector>

#include "platform/physics/collider.h"

namespace ew {

struct CollisionMesh {
    std::vector<Vector3> vertices;  // local
    std::vector<int> triangles;     // three indices per triangle
};

class MeshCollider : public Collider {
public:
    std::shared_ptr<const CollisionMesh> sharedMesh;  // shared between copies of a template
    bool convex = false;
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    ColliderKind kind() const override { return ColliderKind::Mesh; }
    static void Reflect(TypeBuilder<MeshCollider>& t);
};

}  // namespace ew
