// Placing models: a missing model is said once per scene, not once per copy.
#include "world/model_instance.h"

#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "support/test_world.h"
#include "world/register_world.h"

namespace ew {
namespace {

class ModelInstances : public test::TestWorld {
public:
    void SetUp() override { RegisterWorldTypes(); }
};

TEST_F(ModelInstances, AMissingModelIsReportedOncePerScene) {
    for (const char* name : {"Terrain 1", "Terrain 2"}) {
        Scene* scene = world->CreateScene(name);
        for (int i = 0; i < 5; ++i) {
            auto* go = new GameObject("tree_3", scene);
            EXPECT_EQ(go->AddComponent<ModelInstance>()->instance(), nullptr);
        }
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(log.Count("no model set"), 2);
}

}  // namespace
}  // namespace ew
