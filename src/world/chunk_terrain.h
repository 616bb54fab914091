#pragma once
// The ground of a world chunk, baked by the content builder into one file: heights and the
// weights of the four ground layers. When it wakes it builds the TerrainData drawn by the
// Terrain on this object and gives the same heights to its TerrainCollider. A missing or damaged
// file is logged and leaves a flat ground at the object's height. An asynchronous scene load
// reads and builds it on another thread before the chunk wakes.
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/preparable.h"
#include "platform/core/reflect.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/terrain_data.h"

namespace ew {

// The baked file: "EWT1", int32 resolution, float32 size x, y, z, uint16 heights (rows along
// z, fractions of size.y), int32 alpha resolution, 4 uint8 weights per cell. Little-endian.
struct ChunkTerrainFile {
    int resolution = 0;
    Vector3 size{0, 0, 0};
    std::vector<float> heights;  // 0..1
    int alphaResolution = 0;
    std::vector<uint8_t> weights;  // alphaResolution^2 x 4
    bool Write(const std::string& fullPath) const;
    // False, with the reason in `error`, when the file is missing, short or inconsistent.
    bool Read(const std::string& fullPath, std::string& error);
};

class ChunkTerrain : public Behaviour, public Preparable {
public:
    std::string heightmap;  // asset path of the baked file
    std::vector<TerrainLayer> layers;

    ChunkTerrain();
    ~ChunkTerrain() override;
    void Awake() override;
    bool Prepare(bool wait) override;
    TerrainData* data() const { return data_.get(); }

    static void Reflect(TypeBuilder<ChunkTerrain>& t);

    // What waking installs: the drawn data and the collider's heights, scaled for the physics.
    struct Built {
        std::unique_ptr<TerrainData> data;
        std::shared_ptr<TerrainHeights> heights;
    };
    // Reads and builds the ground; touches nothing but its arguments, so it runs on any thread.
    static Built Build(const std::string& heightmap, const std::vector<TerrainLayer>& layers,
                       const std::string& objectName);

private:
    std::unique_ptr<TerrainData> data_;
    std::future<Built> building_;
};

}  // namespace ew
