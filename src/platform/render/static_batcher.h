#pragma once
// StaticBatcher: merges the meshes of props marked StaticGeometry into one mesh per culling cell
// (and per layer and shadow setting), one sub-mesh per look, so a street of different props
// costs a few draws instead of one per part of each model. The merged mesh is culled, shadowed
// and distance-tested as one renderer; the props' own renderers are switched off.
//
// A look is what the shaders read of a material. For the lit shaders the main colour is left
// out and multiplied into the vertex colours instead (the shader multiplies the two, and both go
// through the same power curve), so parts of different models that differ only in colour share
// one draw. Transparent parts are merged too (their own sub-mesh, sorted with the cell's centre:
// glass seen through glass of the same cell may blend in another order). Renderers with a part
// drawn by any other shader, props wider than a cell, and a lone renderer in its cell stay as
// they are.
//
// When: each frame after Update (a system of the world, made on first use), within a time
// budget, and only once a frame has passed without new props, so a chunk that wakes over several
// frames is merged whole. A cell swaps to its merged mesh in one go. Step and Flush are there for
// whoever wants to drive it (a loader during its fade, tools, tests).
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/cull_grid.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace ew {

class GameObject;
class MeshRenderer;
class Scene;
class StaticBatch;
class StaticGeometry;
class Texture;
class World;

class StaticBatcher {
public:
    static constexpr float kCellSize = CullGrid::kCellSize;  // m
    static constexpr double kFrameBudgetMs = 1.5;
    // What the world's own step may spend each frame (0: one small piece of work a frame).
    double frameBudgetMs = kFrameBudgetMs;

    explicit StaticBatcher(World& world);
    StaticBatcher(const StaticBatcher&) = delete;
    StaticBatcher& operator=(const StaticBatcher&) = delete;

    // The batcher of the current world (made on first use), or null when it has none yet.
    static StaticBatcher& Get();
    static StaticBatcher* Peek();

    // A prop to merge (StaticGeometry calls these).
    void Add(StaticGeometry* g);
    // Its merges are undone: the other props of those cells are drawn by their own renderers
    // until they are merged again. Nothing is done for a scene that is being unloaded.
    void Remove(StaticGeometry* g);

    // Up to `budgetMs` of work (at least one prop or one part of a merge); cells are merged only
    // once a frame has passed without new props. True when nothing is left to do.
    bool Step(double budgetMs);
    // Everything queued, now, new props or not.
    void Flush();
    bool Idle() const;

    // Counters since the world began, for telemetry and tests.
    struct Stats {
        int batches = 0;          // merged meshes made
        int renderersMerged = 0;  // renderers switched off for them
        int dissolved = 0;        // merges undone
        long vertices = 0;        // in the merged meshes made (copies: memory the merge costs)
    };
    const Stats& stats() const { return stats_; }

private:
    // One merged mesh: a cell of one scene, with one layer and one shadow setting.
    struct Key {
        int scene;
        int x, z;
        int layer;
        bool cast, receive;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return (static_cast<size_t>(static_cast<uint32_t>(k.x)) * 73856093u) ^
                   (static_cast<size_t>(static_cast<uint32_t>(k.z)) * 19349663u) ^
                   (static_cast<size_t>(k.scene) * 83492791u) ^ (static_cast<size_t>(k.layer) << 1) ^
                   (k.cast ? 1u : 0u) ^ (k.receive ? 0x40000000u : 0u);
        }
    };
    struct Part {
        Ref<MeshRenderer> renderer;
        Ref<StaticGeometry> owner;
    };
    struct Waiting {
        Scene* scene = nullptr;
        std::vector<Part> parts;
    };
    // What the shaders read of a material (the colour only when it is not baked).
    struct Look {
        int kind = 0;
        int queue = 0;
        Texture* mainTex = nullptr;
        Vector4 mainST{1, 1, 0, 0};
        Color color{1, 1, 1, 1};
        Texture* emissionMap = nullptr;
        Color emission{0, 0, 0, 1};
        Vector4 emissionST{1, 1, 0, 0};
        float glossiness = 0;
        float cutoff = -1;
        bool operator==(const Look&) const = default;
    };
    struct Sub {
        Look look;
        Material* source = nullptr;
        bool baked = false;
        std::vector<uint32_t> indices;
    };
    // The merged mesh being made, a part at a time.
    struct Building {
        Key key;
        Scene* scene = nullptr;
        std::vector<Part> parts;
        size_t next = 0;
        Vector3 origin{0, 0, 0};
        std::vector<Sub> subs;
        std::unique_ptr<Mesh> mesh;
    };

    void Gather(StaticGeometry* g);
    void Begin(const Key& key, Waiting& w);
    void AddPart(Building& b, const Part& p);
    void Finish();
    static bool Mergeable(const MeshRenderer* r);
    static bool BakesColor(const Material* m);
    static Look LookOf(const Material* m);
    std::shared_ptr<Material> WhiteCopy(const Look& look, const Material* source);
    GameObject* RootFor(Scene* scene);
    void Dissolve(StaticBatch* b, StaticGeometry* leaving);

    int frameOfLastArrival_ = -1;
    std::vector<Ref<StaticGeometry>> pending_;
    size_t pendingHead_ = 0;
    std::unordered_map<Key, Waiting, KeyHash> waiting_;
    std::vector<Key> order_;  // merges waiting, first come first made
    size_t orderHead_ = 0;
    std::unique_ptr<Building> building_;
    std::vector<std::pair<Look, std::weak_ptr<Material>>> whites_;
    std::vector<std::pair<int, Ref<GameObject>>> roots_;  // scene handle, "Static Batches"
    std::vector<int> remap_;                              // scratch: source vertex -> merged
    std::vector<uint32_t> touched_;
    Stats stats_;
    Stats logged_;  // what the last log line covered
};

}  // namespace ew
