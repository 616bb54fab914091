#pragma once
// Terrain: draws a TerrainData at its object's position (rotation and scale are ignored) in
// square patches whose detail falls with distance; skirts hide the seams between levels.
#include <array>
#include <memory>
#include <vector>

#include "platform/core/releasable.h"
#include "platform/core/uploadable.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/terrain_data.h"

namespace ew {

class Terrain : public Behaviour, public Uploadable, public Releasable {
public:
    Terrain();
    ~Terrain() override;
    Ref<TerrainData> terrainData;
    Ref<Material> materialTemplate;  // optional; its _Color tints the layers
    float heightmapPixelError = 5;   // larger: coarser patches sooner
    float basemapDistance = 1000;
    float detailObjectDistance = 80;
    bool castShadows = false;

    // Height of the surface in metres above this terrain's own y at a world x, z.
    float SampleHeight(const Vector3& worldPosition) const;
    Vector3 GetPosition() const;

    static Terrain* activeTerrain();
    static const std::vector<Terrain*>& activeTerrains() { return all_; }
    // A new object "Terrain" with a Terrain using `data`.
    static GameObject* CreateTerrainGameObject(TerrainData* data);

    // Patch selection for one camera: visible patches with their detail level (0 = full).
    struct PatchDraw {
        int patch;
        int lod;
    };
    int patchesPerSide() const;
    int patchQuads() const;  // quads per patch side at full detail
    Bounds PatchBounds(int patch) const;
    void CollectPatches(const Vector3& cameraPosition, const Frustum& frustum,
                        std::vector<PatchDraw>& out) const;

    // Drawing (GL only): true once the geometry and splat map of the current data are in GL
    // (or an older version still is); false headless or without data. The vertices are made on
    // a worker and sent a piece per call unless `wait`; the drawing call waits unless a load
    // holds the uploads (the terrain is not seen before it lets go).
    struct Gpu;
    struct Built;
    bool PrepareGpu();
    bool PrepareGpu(bool wait);
    // The geometry (PrepareGpu), then what a first drawing would otherwise make at once: the
    // layers' pictures in GL and, where the level shades by them, their mean colours.
    bool Upload(bool wait) override;
    bool GpuWorkerRunning() const;  // its vertices are being made on the worker
    // Its GL buffers, then its splat map (an unloading chunk's terrain; drawing again remakes them).
    bool ReleaseStep() override;
    void DrawPatches(const std::vector<PatchDraw>& patches, long& triangles, int& drawCalls);
    Texture2D* splatTexture() const { return splat_.get(); }
    // Each of the first four layers' pictures as its mean colour (linear; white without a
    // picture), for the cheap shading.
    std::array<Vector3, 4> LayerMeanColors() const;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Terrain>& t);

private:
    int listIndex_ = -1;
    static inline std::vector<Terrain*> all_;
    std::unique_ptr<Gpu> gpu_;
    std::unique_ptr<Texture2D> splat_;
    uint32_t splatVersion_ = 0;
    mutable std::vector<float> patchMinMax_;  // per patch: lowest and highest height, m
    mutable uint32_t boundsVersion_ = 0;
    mutable const TerrainData* boundsData_ = nullptr;
    void EnsurePatchBounds() const;
    bool WarmLayers(bool wait);  // one piece unless `wait`; true once none is left
};

}  // namespace ew
