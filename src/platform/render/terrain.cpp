/*
 * Draws a height map as a square grid of patches, each with several levels of detail. PrepareGpu
 * copies the terrain data, has BuildGpuData turn it into vertices, indices and splat weights on a
 * worker, and sends the result to GL in pieces over several calls. New buffers are filled beside
 * the ones being drawn and replace them once complete, so a changed terrain keeps its old shape
 * until then. For a frame, CollectPatches picks the visible patches and their levels, and
 * DrawPatches draws them from the live buffers. Enabled terrains also stand in a shared list,
 * whose first entry is the active one.
 */
#include "platform/render/terrain.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/graphics.h"

namespace ew {

namespace {
// At 24 bytes a vertex, one piece carries a little over 87,000 vertices.
constexpr size_t kPieceBytes = size_t{2} << 20;  // vertex data sent per call: a few ms on software GL

// The GL names of one terrain mesh. Copying the struct copies the names and not the objects, so
// after a hand-over the source has to be blanked, or both would delete the same buffers.
struct Buffers {
    unsigned vao = 0, vbo = 0, ebo = 0;
    unsigned generation = 0;
    int vertsPerPatch = 0;
    std::vector<std::pair<size_t, int>> lods;  // byte offset, index count
    void Release() {
        // Names from an earlier context are forgotten without being deleted, as the same numbers
        // may belong to other objects in the present one.
        if (vao && !Graphics::IsHeadless() && generation == Graphics::ContextGeneration()) {
            glDeleteVertexArrays(1, &vao);
            glDeleteBuffers(1, &vbo);
            glDeleteBuffers(1, &ebo);
        }
        *this = Buffers{};
    }
};

// What the worker reads: copies, so the data may change or go while it runs.
struct Source {
    std::vector<float> heights;  // fractions
    int res = 0;
    Vector3 size{0, 0, 0};
    std::vector<float> alpha;
    int alphaRes = 0, alphaStride = 0;
    int patches = 0, quads = 0;
    uint32_t heightsVersion = 0, alphaVersion = 0;
};

}  // namespace

// The CPU side of the GL data, made on a worker.
struct Terrain::Built {
    // The versions of the data this was made from; PrepareGpu compares them with the current ones
    // to tell whether the result still counts.
    uint32_t heightsVersion = 0, alphaVersion = 0;
    int vertsPerPatch = 0;
    std::vector<float> vb;
    std::vector<uint32_t> ib;
    std::vector<std::pair<size_t, int>> lods;
    int splatRes = 0;
    std::vector<uint8_t> splat;
    std::vector<std::vector<uint8_t>> splatMips;
};

// The stages of an upload: job is running, built holds its result, next is being filled from it,
// and live is what DrawPatches uses. Keeping live and next apart lets the old mesh be drawn while
// the new one is sent.
struct Terrain::Gpu {
    Buffers live;  // drawn
    Buffers next;  // being filled with `built`
    const TerrainData* liveData = nullptr;
    uint32_t liveHeights = 0;
    const TerrainData* jobData = nullptr;  // what `job` or `built` is for
    std::future<std::unique_ptr<Built>> job;
    std::unique_ptr<Built> built;
    size_t sent = 0;  // bytes of built->vb in next.vbo
    void Release() {
        live.Release();
        next.Release();
    }
};

namespace {

std::unique_ptr<Terrain::Built> BuildGpuData(const Source& src);

}  // namespace

namespace {
constexpr int kMaxPatchQuads = 64;
constexpr float kSkirtDepth = 4;  // m below the border, enough to hide seams between levels
}  // namespace

Terrain::Terrain() = default;

// OnDisable takes the terrain off the shared list if it is still there, and does nothing
// otherwise. If a worker is still running, destroying its std::async future waits for it to end.
Terrain::~Terrain() {
    if (gpu_) gpu_->Release();
    OnDisable();
}

// listIndex_ is the terrain's place in all_, or -1 when it is not listed, so enabling twice does
// not list it twice.
void Terrain::OnEnable() {
    if (listIndex_ >= 0) return;
    listIndex_ = static_cast<int>(all_.size());
    all_.push_back(this);
}

// The last terrain moves into the gap, which avoids shifting the rest but changes the order:
// removing A from A B C leaves C B, and C becomes the active terrain. If this is the last one it
// replaces itself, so its index is set to -1 at the end.
void Terrain::OnDisable() {
    if (listIndex_ < 0) return;
    Terrain* last = all_.back();
    all_[static_cast<size_t>(listIndex_)] = last;
    last->listIndex_ = listIndex_;
    all_.pop_back();
    listIndex_ = -1;
}

Terrain* Terrain::activeTerrain() {
    return all_.empty() ? nullptr : all_.front();
}

GameObject* Terrain::CreateTerrainGameObject(TerrainData* data) {
    auto* go = new GameObject("Terrain");
    auto* t = go->AddComponent<Terrain>();
    t->terrainData = data;
    return go;
}

Vector3 Terrain::GetPosition() const {
    return transform()->Position();
}

// The point is turned into fractions of the terrain's size. The result is measured from the
// terrain's own base, as the height of its position is not added, and is 0 without data.
float Terrain::SampleHeight(const Vector3& p) const {
    const TerrainData* d = terrainData.get();
    if (!d) return 0;
    Vector3 o = GetPosition();
    return d->GetInterpolatedHeight((p.x - o.x) / d->size().x, (p.z - o.z) / d->size().z);
}

int Terrain::patchQuads() const {
    const TerrainData* d = terrainData.get();
    return d ? std::min(kMaxPatchQuads, d->heightmapResolution() - 1) : kMaxPatchQuads;
}

// A resolution of 513 has 512 quads, which makes 8 patches of 64 on a side; one of 33 makes a
// single patch of 32. Without data it is 0, and CollectPatches then has nothing to do.
int Terrain::patchesPerSide() const {
    const TerrainData* d = terrainData.get();
    return d ? (d->heightmapResolution() - 1) / patchQuads() : 0;
}

// Finds the lowest and highest point of each patch, and does so again when the data object or its
// height version changes. PatchBounds calls this each time, so the usual path is just the
// comparison.
void Terrain::EnsurePatchBounds() const {
    const TerrainData* d = terrainData.get();
    if (!d || (d == boundsData_ && d->heightsVersion() == boundsVersion_)) return;
    const int n = patchesPerSide(), q = patchQuads();
    patchMinMax_.assign(static_cast<size_t>(n) * n * 2, 0.0f);
    for (int pz = 0; pz < n; ++pz)
        for (int px = 0; px < n; ++px) {
            float lo = 1e30f, hi = -1e30f;
            // The upper ends are included because neighbouring patches share their border samples:
            // 64 quads need 65 samples.
            for (int y = pz * q; y <= (pz + 1) * q; ++y)
                for (int x = px * q; x <= (px + 1) * q; ++x) {
                    float h = d->GetHeight(x, y);
                    lo = std::min(lo, h), hi = std::max(hi, h);
                }
            // The box reaches down to the foot of the skirt, so a patch is not culled while its
            // skirt is still in view.
            patchMinMax_[static_cast<size_t>(pz * n + px) * 2] = lo - kSkirtDepth;
            patchMinMax_[static_cast<size_t>(pz * n + px) * 2 + 1] = hi;
        }
    boundsData_ = d;
    boundsVersion_ = d->heightsVersion();
}

// Patches are numbered row by row: with 8 on a side, patch 19 is column 3 of row 2. A number out
// of range gives an empty box.
Bounds Terrain::PatchBounds(int patch) const {
    EnsurePatchBounds();
    const TerrainData* d = terrainData.get();
    const int n = patchesPerSide();
    if (!d || patch < 0 || patch >= n * n) return {};
    const Vector3 o = GetPosition();
    const float w = d->size().x / static_cast<float>(n), l = d->size().z / static_cast<float>(n);
    const int px = patch % n, pz = patch / n;
    Bounds b;
    b.SetMinMax(o + Vector3(static_cast<float>(px) * w, patchMinMax_[static_cast<size_t>(patch) * 2],
                            static_cast<float>(pz) * l),
                o + Vector3(static_cast<float>(px + 1) * w, patchMinMax_[static_cast<size_t>(patch) * 2 + 1],
                            static_cast<float>(pz + 1) * l));
    return b;
}

void Terrain::CollectPatches(const Vector3& cam, const Frustum& frustum, std::vector<PatchDraw>& out) const {
    out.clear();
    const int n = patchesPerSide();
    if (n <= 0) return;
    const int q = patchQuads();
    // The coarsest level draws the patch as one quad. For 64 quads the loop stops at 6, which
    // matches the seven index lists BuildGpuData makes for steps 1 to 64.
    int maxLod = 0;
    while ((1 << (maxLod + 1)) <= q) ++maxLod;
    const Bounds first = PatchBounds(0);
    const float patchSize = std::max(first.size().x, first.size().z);
    // Full detail within a few patch widths; every doubling of distance halves the detail.
    // Lower quality levels keep full detail for a shorter distance.
    const float fullDetail = patchSize * 1.5f * (5.0f / std::max(heightmapPixelError, 0.5f)) *
                             std::max(Graphics::Quality().terrainDetail, 0.05f);
    for (int i = 0; i < n * n; ++i) {
        Bounds b = PatchBounds(i);
        if (!frustum.Intersects(b)) continue;
        // Measured to the box and not to its centre, so the patch around the camera gets full
        // detail.
        float d = std::sqrt(b.SqrDistance(cam));
        // With full detail up to 150 m, a patch 400 m away passes 150 and 300 but not 600, and
        // gets level 2.
        int lod = 0;
        while (lod < maxLod && d > fullDetail * static_cast<float>(1 << lod)) ++lod;
        out.push_back({i, lod});
    }
}

namespace {

// Makes everything the GL upload needs without calling GL, so it can run on a worker. It reads
// just its Source, and the versions copied through let the caller see whether the data has changed
// since.
std::unique_ptr<Terrain::Built> BuildGpuData(const Source& src) {
    auto out = std::make_unique<Terrain::Built>();
    out->heightsVersion = src.heightsVersion;
    out->alphaVersion = src.alphaVersion;
    const int n = src.patches, q = src.quads, side = q + 1, res = src.res;
    // The surface grid is followed by four skirt rows: with 64 quads, 65 * 65 + 4 * 65 = 4485
    // vertices, of six floats each.
    out->vertsPerPatch = side * side + 4 * side;
    std::vector<float>& vb = out->vb;
    vb.resize(static_cast<size_t>(n) * n * out->vertsPerPatch * 6);
    const float cells = static_cast<float>(res - 1);
    const Vector3 s(src.size.x / cells, src.size.y, src.size.z / cells);
    auto height = [&](int x, int y) {
        // At the border a normal asks for a sample beyond the map; it gets the edge sample instead
        // of reading outside the array.
        x = std::clamp(x, 0, res - 1), y = std::clamp(y, 0, res - 1);
        return src.heights[static_cast<size_t>(y) * res + x] * s.y;
    };
    size_t k = 0;
    // The drop lowers the position alone. The normal still comes from the surface, so a skirt is
    // shaded like the border it hangs from.
    auto put = [&](int x, int y, float drop) {
        float h = height(x, y);
        float hl = height(x - 1, y), hr = height(x + 1, y);
        float hd = height(x, y - 1), hu = height(x, y + 1);
        // The slope across both neighbours gives the normal: with samples 1 m apart, 3 m on the
        // left and 1 m on the right, x is (3 - 1) / 2 = 1, and the normal leans downhill to the
        // right.
        Vector3 nrm = Vec3::Normalized(Vector3((hl - hr) / (2 * s.x), 1, (hd - hu) / (2 * s.z)));
        vb[k++] = static_cast<float>(x) * s.x, vb[k++] = h - drop, vb[k++] = static_cast<float>(y) * s.z;
        vb[k++] = nrm.x, vb[k++] = nrm.y, vb[k++] = nrm.z;
    };
    for (int pz = 0; pz < n; ++pz)
        for (int px = 0; px < n; ++px) {
            const int x0 = px * q, y0 = pz * q;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) put(std::min(x0 + x, res - 1), std::min(y0 + y, res - 1), 0);
            // The order of these four rows gives the edge numbers 0 to 3 that the skirt calls
            // below use.
            for (int i = 0; i < side; ++i) put(x0 + i, y0, kSkirtDepth);      // bottom edge
            for (int i = 0; i < side; ++i) put(x0 + q, y0 + i, kSkirtDepth);  // right edge
            for (int i = 0; i < side; ++i) put(x0 + i, y0 + q, kSkirtDepth);  // top edge
            for (int i = 0; i < side; ++i) put(x0, y0 + i, kSkirtDepth);      // left edge
        }
    // One index list per detail level, shared by every patch (drawn with a base vertex).
    std::vector<uint32_t>& ib = out->ib;
    // This relies on q being a power of two, so that each step ends exactly on the patch's last
    // row and column. For 64 quads, step 1 gives 64 * 64 * 6 + 4 * 64 * 12 = 27648 indices and
    // step 64 gives 54.
    for (int step = 1; step <= q; step *= 2) {
        size_t start = ib.size();
        auto at = [&](int x, int y) { return static_cast<uint32_t>(y * side + x); };
        for (int y = 0; y < q; y += step)
            for (int x = 0; x < q; x += step) {
                // Clockwise seen from above (left-handed, y up): front faces point up.
                uint32_t a = at(x, y), b = at(x + step, y), c = at(x, y + step), e = at(x + step, y + step);
                ib.insert(ib.end(), {a, c, b, b, c, e});
            }
        auto skirt = [&](int edge, auto border) {
            // The skirt rows come after the surface vertices: with 65 to a side, edge 1 starts at
            // 4225 + 65 = 4290.
            const uint32_t base = static_cast<uint32_t>(side * side + edge * side);
            for (int i = 0; i < q; i += step) {
                uint32_t a = border(i), b = border(i + step);
                uint32_t sa = base + static_cast<uint32_t>(i), sb = base + static_cast<uint32_t>(i + step);
                ib.insert(ib.end(), {a, b, sa, b, sb, sa, a, sa, b, b, sa, sb});  // both windings
            }
        };
        skirt(0, [&](int i) { return at(i, 0); });
        skirt(1, [&](int i) { return at(q, i); });
        skirt(2, [&](int i) { return at(i, q); });
        skirt(3, [&](int i) { return at(0, i); });
        // GL wants the start of the list in bytes, and an index takes four.
        out->lods.emplace_back(start * 4, static_cast<int>(ib.size() - start));
    }
    // Splat weights of the first four layers as one RGBA texture, as TerrainData::GetAlphamap reads them.
    const int r = src.alphaRes;
    out->splatRes = r;
    out->splat.resize(static_cast<size_t>(r) * r * 4);
    for (int y = 0; y < r; ++y)
        for (int x = 0; x < r; ++x)
            for (int l = 0; l < 4; ++l) {
                // Without an alpha map the first layer covers everything. Where the map has fewer
                // than four layers, the missing ones get no weight.
                float w = src.alpha.empty() ? (l == 0 ? 1.0f : 0.0f)
                          : l < src.alphaStride
                              ? src.alpha[(static_cast<size_t>(y) * r + x) * src.alphaStride + l]
                              : 0.0f;
                // Adding a half rounds to the nearest step, so 0.5 becomes 128. The clamp keeps
                // the largest value at 255.5, which still fits the byte as 255.
                out->splat[(static_cast<size_t>(y) * r + x) * 4 + l] =
                    static_cast<uint8_t>(Mathf::Clamp01(w) * 255.0f + 0.5f);
            }
    // Made here so that the thread owning the GL context has just finished levels to send.
    out->splatMips = Texture2D::MakeMipChain(out->splat, r, r, true);
    return out;
}

}  // namespace

// Waits for the whole build and upload unless uploadHeld is set.
bool Terrain::PrepareGpu() {
    return PrepareGpu(!uploadHeld);
}

// A wait of zero seconds just asks for the state. It is false as well once the result is ready but
// not yet collected.
bool Terrain::GpuWorkerRunning() const {
    return gpu_ && gpu_->job.valid() &&
           gpu_->job.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

// A loader can call this until it returns true. Without a window or without data there is nothing
// to send, which counts as done; the layers are not touched until the mesh can be drawn.
bool Terrain::Upload(bool wait) {
    return Graphics::IsHeadless() || !terrainData.get() || (PrepareGpu(wait) && WarmLayers(wait));
}

// Without waiting, one upload or one mean is done per call, and the call returns false even if it
// was the last. Two layers with both textures and means take six such calls, and the seventh
// returns true.
bool Terrain::WarmLayers(bool wait) {
    // A mean over a large picture took 10-15 ms in the first frame that drew a new chunk's terrain.
    const RenderQuality& q = Graphics::Quality();
    const bool means = q.terrainLayerMeans, normals = q.TerrainReadsNormalMaps();
    const TerrainData* d = terrainData.get();
    for (size_t i = 0; i < 4 && i < d->terrainLayers.size(); ++i) {
        const TerrainLayer& l = d->terrainLayers[i];
        for (const Texture2D* t : {l.diffuseTexture.get(), normals ? l.normalMapTexture.get() : nullptr})
            if (t && !t->IsUploaded()) {
                // Called for its effect of uploading the texture; the pointer itself is not needed
                // here.
                t->GetNativeTexturePtr();
                if (!wait) return false;
            }
        if (const Texture2D* t = l.diffuseTexture.get(); means && t && !t->MeanKnown()) {
            t->MeanLinearColor();
            if (!wait) return false;
        }
    }
    return true;
}

namespace {

// The index buffer and the vertex layout of buffers whose vertices are all sent.
void UploadIndices(Buffers& next, Terrain::Built& b) {
    // The vertex array records the index buffer and the attribute layout while it is bound, so it
    // is bound first and let go before the array buffer is.
    glBindVertexArray(next.vao);
    glBindBuffer(GL_ARRAY_BUFFER, next.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, next.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.ib.size() * 4), b.ib.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // A vertex is 24 bytes: the position in the first 12 and the normal in the next 12, as
    // BuildGpuData writes them.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The patch size tells PrepareGpu that this step is done, and the level list is moved out of
    // b, so it runs once per result.
    next.vertsPerPatch = b.vertsPerPatch;
    next.lods = std::move(b.lods);
}

}  // namespace

// Moves the upload one stage on, or through all of them when waiting. True means there is
// something to draw, which may still be the older shape while a new one is on its way. It must run
// where the GL context is current.
bool Terrain::PrepareGpu(bool wait) {
    TerrainData* d = terrainData.get();
    if (Graphics::IsHeadless() || !d) return false;
    if (!gpu_) gpu_ = std::make_unique<Gpu>();
    Gpu& g = *gpu_;
    // With a new context the old names mean nothing, so they are blanked and the mesh is made
    // again.
    if (g.live.vao && g.live.generation != Graphics::ContextGeneration())
        g.live = Buffers{}, g.liveData = nullptr;
    if (g.next.vao && g.next.generation != Graphics::ContextGeneration()) g.next = Buffers{}, g.sent = 0;
    // Older heights of the same data can still be drawn meanwhile; a mesh of another TerrainData
    // cannot.
    const bool liveDrawable = g.live.vao && g.liveData == d;
    if (liveDrawable && g.liveHeights == d->heightsVersion() && splat_ && splatVersion_ == d->alphaVersion())
        return true;
    // A job or its result for other data or older versions is dropped.
    const auto stale = [&](uint32_t heights, uint32_t alpha) {
        return g.jobData != d || heights != d->heightsVersion() || alpha != d->alphaVersion();
    };
    // (with the buffer it was being sent into, which may not fit the new one)
    if (g.built && stale(g.built->heightsVersion, g.built->alphaVersion)) g.built.reset(), g.next.Release();
    // A new build starts just when none is running or waiting to be sent, so changes made during a
    // build are picked up after it ends.
    if (!g.job.valid() && !g.built) {
        Source src;
        src.heights = d->rawHeights();
        src.res = d->heightmapResolution();
        src.size = d->size();
        src.alpha = d->rawAlphamaps();
        src.alphaRes = d->alphamapResolution();
        src.alphaStride = d->alphaLayerStride();
        src.patches = patchesPerSide();
        src.quads = patchQuads();
        src.heightsVersion = d->heightsVersion();
        src.alphaVersion = d->alphaVersion();
        g.jobData = d;
        g.sent = 0;
        if (wait)
            g.built = BuildGpuData(src);
        else
            g.job = std::async(std::launch::async, [src = std::move(src)] { return BuildGpuData(src); });
    }
    if (g.job.valid()) {
        if (!wait && g.job.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return liveDrawable;
        // Taking the result leaves the future empty, so a later call can start another job.
        g.built = g.job.get();
        if (stale(g.built->heightsVersion, g.built->alphaVersion)) {
            g.built.reset();
            g.next.Release();
            return PrepareGpu(wait);  // changed while it was made: once more
        }
    }
    Built& b = *g.built;
    const size_t bytes = b.vb.size() * sizeof(float);
    // Space for all the vertices is reserved first without contents, and the pieces below fill it.
    if (!g.next.vao) {
        glGenVertexArrays(1, &g.next.vao);
        glGenBuffers(1, &g.next.vbo);
        glGenBuffers(1, &g.next.ebo);
        g.next.generation = Graphics::ContextGeneration();
        glBindBuffer(GL_ARRAY_BUFFER, g.next.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STATIC_DRAW);
        g.sent = 0;
    }
    // The vertices go a piece per call unless the caller waits.
    if (g.sent < bytes) {
        glBindBuffer(GL_ARRAY_BUFFER, g.next.vbo);
        do {
            const size_t n = std::min(kPieceBytes, bytes - g.sent);
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(g.sent), static_cast<GLsizeiptr>(n),
                            reinterpret_cast<const uint8_t*>(b.vb.data()) + g.sent);
            g.sent += n;
        } while (wait && g.sent < bytes);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        if (g.sent < bytes) return liveDrawable;
    }
    // Then the indices and the layout, and the splat map in a call of its own unless the caller
    // waits: together they made one frame of a chunk's loading stand out (a patch size in `next`
    // marks the indices sent).
    if (g.next.vertsPerPatch == 0) {
        UploadIndices(g.next, b);
        if (!wait) return liveDrawable;
    }
    // The old buffers are deleted before their names are overwritten, and next is blanked without
    // Release because live now owns its buffers.
    g.live.Release();
    g.live = g.next;
    g.next = Buffers{};
    g.liveData = d;
    g.liveHeights = b.heightsVersion;
    if (!splat_) splat_ = std::make_unique<Texture2D>(b.splatRes, b.splatRes, true, true);
    splat_->wrapMode = TextureWrapMode::Clamp;
    // The pixels and mips are moved out of b, which is about to be dropped anyway.
    splat_->SetPixelsAndMips(b.splatRes, b.splatRes, std::move(b.splat), std::move(b.splatMips));
    splat_->GetNativeTexturePtr();
    splatVersion_ = b.alphaVersion;
    // b refers to this object, so its versions are read before it is freed.
    g.built.reset();
    g.sent = 0;
    return true;
}

// Frees one thing per call, the buffers first and then the splat map, so the cost can be spread
// over frames. It returns true if it freed something; call it until it returns false.
bool Terrain::ReleaseStep() {
    if (gpu_ && (gpu_->live.vao || gpu_->next.vao)) {
        gpu_->Release();
        gpu_->liveData = nullptr;
        return true;
    }
    if (splat_) {
        splat_.reset();
        return true;
    }
    return false;
}

// Layers that are missing or have no picture count as white. A mean not yet known is worked out
// here, which WarmLayers does ahead of time.
std::array<Vector3, 4> Terrain::LayerMeanColors() const {
    std::array<Vector3, 4> means;
    means.fill(Vector3(1, 1, 1));
    if (const TerrainData* d = terrainData.get())
        for (size_t i = 0; i < 4 && i < d->terrainLayers.size(); ++i)
            if (const Texture2D* t = d->terrainLayers[i].diffuseTexture.get())
                means[i] = t->MeanLinearColor();
    return means;
}

// Draws nothing until a first mesh has gone live. The counters are added to and not reset, so the
// caller can sum several terrains.
void Terrain::DrawPatches(const std::vector<PatchDraw>& patches, long& triangles, int& drawCalls) {
    if (!gpu_ || !gpu_->live.vao) return;
    const Buffers& g = gpu_->live;
    glBindVertexArray(g.vao);
    for (const PatchDraw& p : patches) {
        // A level beyond the coarsest list falls back to that list, in case the patches were
        // collected for data with more levels than the live mesh.
        auto [offset, count] =
            g.lods[static_cast<size_t>(std::min<int>(p.lod, static_cast<int>(g.lods.size()) - 1))];
        // The shared indices count from the start of a patch, and the base vertex moves them to
        // the right one: patch 2 with 4485 vertices each starts at 8970.
        glDrawElementsBaseVertex(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(offset),
                                 p.patch * g.vertsPerPatch);
        triangles += count / 3;
        ++drawCalls;
    }
    glBindVertexArray(0);
}

void Terrain::Reflect(TypeBuilder<Terrain>& t) {
    t.Field("terrainData", &Terrain::terrainData)
        .Field("materialTemplate", &Terrain::materialTemplate)
        .Field("heightmapPixelError", &Terrain::heightmapPixelError)
        .Field("basemapDistance", &Terrain::basemapDistance)
        .Field("detailObjectDistance", &Terrain::detailObjectDistance)
        .Field("castShadows", &Terrain::castShadows);
}

}  // namespace ew
