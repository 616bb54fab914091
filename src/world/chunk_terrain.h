#pragma once
// The ground of a world chunk, baked by the content builder into one file: heights and the
// weights of the four ground layers. When it wakes it builds the TerrainData drawn by the
// Terrain on this object and gives the same heights to its TerrainCollider. A missing or damaged
// file is logged and leaves a flat ground at the object's height.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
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

class ChunkTerrain : public Behaviour {
public:
    std::string heightmap;  // asset path of the baked file
    std::vector<TerrainLayer> layers;

    ChunkTerrain();
    ~ChunkTerrain() override;
    void Awake() override;
    TerrainData* data() const { return data_.get(); }

    static void Reflect(TypeBuilder<ChunkTerrain>& t);

private:
    std::unique_ptr<TerrainData> data_;
};

}  // namespace ew
