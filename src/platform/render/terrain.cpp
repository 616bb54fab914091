#include "platform/render/terrain.h"

#include <epoxy/gl.h>

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/graphics.h"

namespace ew {

struct Terrain::Gpu {
    unsigned vao = 0, vbo = 0, ebo = 0;
    unsigned generation = 0;
    uint32_t heightsVersion = 0;
    const TerrainData* data = nullptr;
    int vertsPerPatch = 0;
    std::vector<std::pair<size_t, int>> lods;  // byte offset, index count
    void Release() {
        if (vao && !Graphics::IsHeadless() && generation == Graphics::ContextGeneration()) {
            glDeleteVertexArrays(1, &vao);
            glDeleteBuffers(1, &vbo);
            glDeleteBuffers(1, &ebo);
        }
        vao = vbo = ebo = 0;
    }
};

namespace {
constexpr int kMaxPatchQuads = 64;
constexpr float kSkirtDepth = 4;  // m below the border, enough to hide seams between levels
}  // namespace

Terrain::Terrain() = default;

Terrain::~Terrain() {
    if (gpu_) gpu_->Release();
    OnDisable();
}

void Terrain::OnEnable() {
    if (listIndex_ >= 0) return;
    listIndex_ = static_cast<int>(all_.size());
    all_.push_back(this);
}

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

int Terrain::patchesPerSide() const {
    const TerrainData* d = terrainData.get();
    return d ? (d->heightmapResolution() - 1) / patchQuads() : 0;
}

void Terrain::EnsurePatchBounds() const {
    const TerrainData* d = terrainData.get();
    if (!d || (d == boundsData_ && d->heightsVersion() == boundsVersion_)) return;
    const int n = patchesPerSide(), q = patchQuads();
    patchMinMax_.assign(static_cast<size_t>(n) * n * 2, 0.0f);
    for (int pz = 0; pz < n; ++pz)
        for (int px = 0; px < n; ++px) {
            float lo = 1e30f, hi = -1e30f;
            for (int y = pz * q; y <= (pz + 1) * q; ++y)
                for (int x = px * q; x <= (px + 1) * q; ++x) {
                    float h = d->GetHeight(x, y);
                    lo = std::min(lo, h), hi = std::max(hi, h);
                }
            patchMinMax_[static_cast<size_t>(pz * n + px) * 2] = lo - kSkirtDepth;
            patchMinMax_[static_cast<size_t>(pz * n + px) * 2 + 1] = hi;
        }
    boundsData_ = d;
    boundsVersion_ = d->heightsVersion();
}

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
        float d = std::sqrt(b.SqrDistance(cam));
        int lod = 0;
        while (lod < maxLod && d > fullDetail * static_cast<float>(1 << lod)) ++lod;
        out.push_back({i, lod});
    }
}

bool Terrain::PrepareGpu() {
    TerrainData* d = terrainData.get();
    if (Graphics::IsHeadless() || !d) return false;
    if (!gpu_) gpu_ = std::make_unique<Gpu>();
    Gpu& g = *gpu_;
    if (g.vao && g.generation != Graphics::ContextGeneration()) g.vao = 0;
    const int n = patchesPerSide(), q = patchQuads(), side = q + 1;
    if (!g.vao || g.heightsVersion != d->heightsVersion() || g.data != d) {
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
            g.generation = Graphics::ContextGeneration();
        }
        g.vertsPerPatch = side * side + 4 * side;
        std::vector<float> vb(static_cast<size_t>(n) * n * g.vertsPerPatch * 6);
        const Vector3 s = d->heightmapScale();
        const int res = d->heightmapResolution();
        size_t k = 0;
        auto put = [&](int x, int y, float drop) {
            float h = d->GetHeight(x, y);
            float hl = d->GetHeight(x - 1, y), hr = d->GetHeight(x + 1, y);
            float hd = d->GetHeight(x, y - 1), hu = d->GetHeight(x, y + 1);
            Vector3 nrm = Vec3::Normalized(Vector3((hl - hr) / (2 * s.x), 1, (hd - hu) / (2 * s.z)));
            vb[k++] = static_cast<float>(x) * s.x, vb[k++] = h - drop, vb[k++] = static_cast<float>(y) * s.z;
            vb[k++] = nrm.x, vb[k++] = nrm.y, vb[k++] = nrm.z;
        };
        for (int pz = 0; pz < n; ++pz)
            for (int px = 0; px < n; ++px) {
                const int x0 = px * q, y0 = pz * q;
                for (int y = 0; y < side; ++y)
                    for (int x = 0; x < side; ++x)
                        put(std::min(x0 + x, res - 1), std::min(y0 + y, res - 1), 0);
                for (int i = 0; i < side; ++i) put(x0 + i, y0, kSkirtDepth);      // bottom edge
                for (int i = 0; i < side; ++i) put(x0 + q, y0 + i, kSkirtDepth);  // right edge
                for (int i = 0; i < side; ++i) put(x0 + i, y0 + q, kSkirtDepth);  // top edge
                for (int i = 0; i < side; ++i) put(x0, y0 + i, kSkirtDepth);      // left edge
            }
        // One index list per detail level, shared by every patch (drawn with a base vertex).
        std::vector<uint32_t> ib;
        g.lods.clear();
        for (int step = 1; step <= q; step *= 2) {
            size_t start = ib.size();
            auto at = [&](int x, int y) { return static_cast<uint32_t>(y * side + x); };
            for (int y = 0; y < q; y += step)
                for (int x = 0; x < q; x += step) {
                    // Clockwise seen from above (left-handed, y up): front faces point up.
                    uint32_t a = at(x, y), b = at(x + step, y), c = at(x, y + step),
                             e = at(x + step, y + step);
                    ib.insert(ib.end(), {a, c, b, b, c, e});
                }
            auto skirt = [&](int edge, auto border) {
                const uint32_t base = static_cast<uint32_t>(side * side + edge * side);
                for (int i = 0; i < q; i += step) {
                    uint32_t a = border(i), b = border(i + step);
                    uint32_t sa = base + static_cast<uint32_t>(i),
                             sb = base + static_cast<uint32_t>(i + step);
                    ib.insert(ib.end(), {a, b, sa, b, sb, sa, a, sa, b, b, sa, sb});  // both windings
                }
            };
            skirt(0, [&](int i) { return at(i, 0); });
            skirt(1, [&](int i) { return at(q, i); });
            skirt(2, [&](int i) { return at(i, q); });
            skirt(3, [&](int i) { return at(0, i); });
            g.lods.emplace_back(start * 4, static_cast<int>(ib.size() - start));
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vb.size() * 4), vb.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ib.size() * 4), ib.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
        glBindVertexArray(0);
        g.heightsVersion = d->heightsVersion();
        g.data = d;
    }
    // Splat weights of the first four layers as one RGBA texture.
    if (!splat_ || splatVersion_ != d->alphaVersion()) {
        const int r = d->alphamapResolution();
        if (!splat_) splat_ = std::make_unique<Texture2D>(r, r, true, true);
        if (splat_->width() != r) splat_->Resize(r, r);
        std::vector<uint8_t> px(static_cast<size_t>(r) * r * 4);
        for (int y = 0; y < r; ++y)
            for (int x = 0; x < r; ++x)
                for (int l = 0; l < 4; ++l)
                    px[(static_cast<size_t>(y) * r + x) * 4 + l] =
                        static_cast<uint8_t>(Mathf::Clamp01(d->GetAlphamap(x, y, l)) * 255.0f + 0.5f);
        splat_->wrapMode = TextureWrapMode::Clamp;
        splat_->SetPixels32(px);
        splat_->Apply();
        splatVersion_ = d->alphaVersion();
    }
    return true;
}

void Terrain::DrawPatches(const std::vector<PatchDraw>& patches, long& triangles, int& drawCalls) {
    if (!gpu_ || !gpu_->vao) return;
    glBindVertexArray(gpu_->vao);
    for (const PatchDraw& p : patches) {
        auto [offset, count] =
            gpu_->lods[static_cast<size_t>(std::min<int>(p.lod, static_cast<int>(gpu_->lods.size()) - 1))];
        glDrawElementsBaseVertex(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(offset),
                                 p.patch * gpu_->vertsPerPatch);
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
