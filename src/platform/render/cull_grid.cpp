/*
 * Keeps enabled renderers in a grid over the xz plane and hands a query those that may lie near a
 * point. Adding a renderer gives it a slot, which indexes both its entry and its cached record,
 * and puts it either in a cell or in the always-visited list, not both. Move reports only queue
 * the slot; the next refresh, which each query runs first, does the binning. Records are a
 * separate cache: the cull notes one after asking the renderer, and reads it back while its mesh
 * and filter still match.
 */
#include "platform/render/cull_grid.h"

#include <algorithm>
#include <cmath>

#include "platform/core/assert.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"

namespace ew {

CullGrid& CullGrid::Instance() {
    static CullGrid grid;
    return grid;
}

void CullGrid::OnMoved(int slot) {
    CullGrid& g = Instance();
    Entry& e = g.entries_[static_cast<size_t>(slot)];
    // The flag keeps a slot from being queued again when its transform moves several times before
    // the next Refresh.
    if (e.dirty) return;
    e.dirty = true;
    g.dirty_.push_back(slot);
}

// Writes the layer straight into the record, because Current checks only the filter and mesh and
// would otherwise go on returning the old layer.
void CullGrid::OnLayerChanged(GameObject* go) {
    CullGrid& g = Instance();
    for (auto& c : go->Components())
        if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->cullSlot_ >= 0)
            g.records_[static_cast<size_t>(r->cullSlot_)].layer = go->layer();
}

void CullGrid::Note(int slot) {
    Record& rec = records_[static_cast<size_t>(slot)];
    // Cleared first, so that each early return below leaves the slot without a usable record and
    // Current answers null.
    rec.valid = false;
    const Entry& e = entries_[static_cast<size_t>(slot)];
    MeshRenderer* mr = e.meshRenderer;
    if (!mr || e.indexInCell < 0) return;  // unwatched renderers may move unreported
    const Mesh* m = mr->DrawnMesh();
    if (!m || m->vertices.empty()) return;
    const MeshFilter* f = mr->filter_.get();  // DrawnMesh found it
    rec.bounds = mr->bounds();
    rec.layer = mr->gameObject()->layer();
    rec.filter = f;
    rec.filterHandle = f->handle();
    rec.mesh = m;
    rec.meshVersion = m->version();
    rec.valid = true;
}

const CullGrid::Record* CullGrid::Current(int slot) const {
    const Record& rec = records_[static_cast<size_t>(slot)];
    // The handle test must come before the filter is dereferenced, as the stored pointer may
    // outlive its object. Likewise the mesh's version is read only once the living filter is known
    // to show that same mesh.
    if (!rec.valid || ObjectTable::Get(rec.filterHandle) != rec.filter) return nullptr;
    // A flip-book swaps meshes and a mesh may be edited without a move: both show here.
    if (rec.filter->mesh() != rec.mesh || rec.mesh->version() != rec.meshVersion ||
        rec.mesh->vertices.empty())
        return nullptr;
    return &rec;
}

void CullGrid::Add(Renderer* r) {
    if (r->cullSlot_ >= 0) return;
    int slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<int>(entries_.size());
        entries_.emplace_back();
        records_.emplace_back();
    }
    // Taken only after the vectors may have grown, since emplace_back can move the entries and
    // leave an earlier reference dangling.
    Entry& e = entries_[static_cast<size_t>(slot)];
    // A reused slot still carries its previous holder's cell, indices and flags, so both the entry
    // and the record start afresh.
    e = Entry{};
    e.renderer = r;
    e.meshRenderer = dynamic_cast<MeshRenderer*>(r);
    records_[static_cast<size_t>(slot)] = Record{};
    GameObject::onLayerChanged = &CullGrid::OnLayerChanged;
    r->cullSlot_ = slot;
    ++count_;
    Transform* t = r->transform();
    // A transform can report to one slot only. A second renderer on it finds watchSlot taken and
    // goes to the always list, where missing move reports do no harm.
    if (r->BoundsFollowTransform() && t->watchSlot < 0) {
        Transform::onWatchedMove = &CullGrid::OnMoved;
        t->watchSlot = slot;
        e.binnedByMove = true;
        Bin(slot);
    } else {
        AddAlways(slot);
    }
}

void CullGrid::Remove(Renderer* r) {
    const int slot = r->cullSlot_;
    if (slot < 0) return;
    Entry& e = entries_[static_cast<size_t>(slot)];
    EW_ASSERT(e.renderer == r, "a renderer's cull slot does not hold that renderer");
    // Only the renderer that claimed the transform's watch gives it up; another on the same
    // transform must leave it alone. The transform has to be alive still at this point.
    if (e.binnedByMove) r->transform()->watchSlot = -1;
    if (e.indexInCell >= 0) Unbin(slot);
    if (e.indexInAlways >= 0) RemoveAlways(slot);
    e.renderer = nullptr;
    e.meshRenderer = nullptr;
    records_[static_cast<size_t>(slot)].valid = false;
    e.binnedByMove = false;  // a pending move or geometry wait of this slot is dropped in Refresh
    r->cullSlot_ = -1;
    freeSlots_.push_back(slot);
    --count_;
}

void CullGrid::AddAlways(int slot) {
    Entry& e = entries_[static_cast<size_t>(slot)];
    e.indexInAlways = static_cast<int>(always_.size());
    always_.push_back(slot);
}

// Swap-removal: the last slot fills the gap and learns its new index. The -1 is written at the end
// because the slot removed may itself be the last one.
void CullGrid::RemoveAlways(int slot) {
    Entry& e = entries_[static_cast<size_t>(slot)];
    const int last = always_.back();
    always_[static_cast<size_t>(e.indexInAlways)] = last;
    entries_[static_cast<size_t>(last)].indexInAlways = e.indexInAlways;
    always_.pop_back();
    e.indexInAlways = -1;
}

bool CullGrid::CellOf(const Bounds& b, int& cx, int& cz) {
    // A half width above 32 m is refused, since queries count on binned bounds reaching no more
    // than half a cell past their cell. Exactly 32 m still fits.
    if (std::max(b.extents.x, b.extents.z) > kCellSize * 0.5f) return false;
    // Floor rather than a plain cast, which rounds towards zero: x = -10 belongs to cell -1, not
    // to cell 0 beside x = 10.
    cx = static_cast<int>(std::floor(b.center.x / kCellSize));
    cz = static_cast<int>(std::floor(b.center.z / kCellSize));
    return true;
}

void CullGrid::Grow(Cell& cell, const Bounds& b) {
    // A flip-book may swap in a slightly taller frame without a move: a metre to spare.
    const float lo = b.center.y - b.extents.y - 1, hi = b.center.y + b.extents.y + 1;
    // The first bounds replace the default range of 0 to 0; otherwise a cell high above the ground
    // would stretch down to zero. For centre y = 2 and extent 1, the range becomes 0 to 4.
    cell.minY = cell.hasHeight ? std::min(cell.minY, lo) : lo;
    cell.maxY = cell.hasHeight ? std::max(cell.maxY, hi) : hi;
    cell.hasHeight = true;
}

// Expects a slot that is in no cell, so Refresh unbins first. It may already be in the always
// list, which is why each branch tests indexInAlways before adding or removing.
void CullGrid::Bin(int slot) {
    Entry& e = entries_[static_cast<size_t>(slot)];
    if (!e.renderer->HasGeometry()) {
        // Its bounds are only its position until a mesh arrives, which no move reports.
        if (e.indexInAlways < 0) AddAlways(slot);
        if (!e.waitsForGeometry) {
            e.waitsForGeometry = true;
            noGeometry_.push_back(slot);
        }
        return;
    }
    const Bounds b = e.renderer->bounds();
    int cx, cz;
    if (!CellOf(b, cx, cz)) {
        if (e.indexInAlways < 0) AddAlways(slot);
        return;
    }
    if (e.indexInAlways >= 0) RemoveAlways(slot);
    // The index offered is the size before the push, which is where the new cell then lands. An
    // existing key keeps its old index.
    auto [it, made] = cellIndex_.try_emplace(Key(cx, cz), static_cast<int>(cells_.size()));
    if (made) {
        cells_.emplace_back();
        cells_.back().cx = cx;
        cells_.back().cz = cz;
        // Has to follow the push: IndexDense reads the new cell from the end of cells_, and a
        // rebuild writes every cell in the list. The cell reference below is taken later still, as
        // the push can move the cells.
        IndexDense(cx, cz);
    }
    Cell& cell = cells_[static_cast<size_t>(it->second)];
    Grow(cell, b);
    e.cell = it->second;
    e.indexInCell = static_cast<int>(cell.slots.size());
    cell.slots.push_back(slot);
}

void CullGrid::IndexDense(int cx, int cz) {
    if (denseOff_) return;
    const bool inside =
        cx >= denseX0_ && cx < denseX0_ + denseW_ && cz >= denseZ0_ && cz < denseZ0_ + denseH_;
    if (!inside) {
        // Grow with room to spare, so a drive along the world rebuilds it only now and then.
        constexpr int kPad = 16;
        // The window only ever widens, so it goes on covering the older cells. A first cell at (0,
        // 0) gives x0 = -16 and x1 = 17, that is 33 by 33 entries.
        const int x0 = denseW_ ? std::min(denseX0_, cx - kPad) : cx - kPad;
        const int z0 = denseH_ ? std::min(denseZ0_, cz - kPad) : cz - kPad;
        const int x1 = denseW_ ? std::max(denseX0_ + denseW_, cx + kPad + 1) : cx + kPad + 1;
        const int z1 = denseH_ ? std::max(denseZ0_ + denseH_, cz + kPad + 1) : cz + kPad + 1;
        constexpr int64_t kMaxCells = 1 << 22;  // 16 MiB of index, a 130 km square
        if (static_cast<int64_t>(x1 - x0) * (z1 - z0) > kMaxCells) {
            // Stays off from here on: later cells return at the top, and Visit turns to
            // cellIndex_, which holds every cell in either case.
            denseOff_ = true;
            dense_.clear();
            dense_.shrink_to_fit();
            denseW_ = denseH_ = 0;
            return;
        }
        denseX0_ = x0, denseZ0_ = z0, denseW_ = x1 - x0, denseH_ = z1 - z0;
        dense_.assign(static_cast<size_t>(denseW_) * static_cast<size_t>(denseH_), -1);
        for (size_t i = 0; i < cells_.size(); ++i)
            dense_[static_cast<size_t>(cells_[i].cz - denseZ0_) * static_cast<size_t>(denseW_) +
                   static_cast<size_t>(cells_[i].cx - denseX0_)] = static_cast<int>(i);
        return;
    }
    dense_[static_cast<size_t>(cz - denseZ0_) * static_cast<size_t>(denseW_) +
           static_cast<size_t>(cx - denseX0_)] = static_cast<int>(cells_.size() - 1);
}

void CullGrid::Unbin(int slot) {
    Entry& e = entries_[static_cast<size_t>(slot)];
    std::vector<int>& cell = cells_[static_cast<size_t>(e.cell)].slots;
    const int last = cell.back();
    cell[static_cast<size_t>(e.indexInCell)] = last;
    entries_[static_cast<size_t>(last)].indexInCell = e.indexInCell;
    cell.pop_back();  // the cell keeps its capacity: no allocation when something comes back
    e.indexInCell = -1;
    // Outside a cell, Note refuses to record, so an old record must not linger either.
    records_[static_cast<size_t>(slot)].valid = false;
}

void CullGrid::Refresh() {
    // Runs before the dirty loop so that a renderer whose mesh has arrived is queued here and
    // binned in the same call. After a swap-removal the index stays put, to look at the slot just
    // moved in.
    for (size_t i = 0; i < noGeometry_.size();) {
        const int slot = noGeometry_[i];
        Entry& e = entries_[static_cast<size_t>(slot)];
        if (e.renderer && e.binnedByMove && !e.renderer->HasGeometry()) {
            ++i;
            continue;
        }
        e.waitsForGeometry = false;
        noGeometry_[i] = noGeometry_.back();
        noGeometry_.pop_back();
        if (e.renderer && e.binnedByMove) OnMoved(slot);
    }
    for (size_t i = 0; i < dirty_.size(); ++i) {
        const int slot = dirty_[i];
        Entry& e = entries_[static_cast<size_t>(slot)];
        e.dirty = false;
        // Noted again by the cull when it next looks at it: most movers move on every frame.
        records_[static_cast<size_t>(slot)].valid = false;
        // A slot freed since it was queued has no renderer, and one reused for a renderer without
        // move reports must stay in the always list.
        if (!e.renderer || !e.binnedByMove) continue;
        if (e.indexInCell >= 0) {
            // Most moves (a walking arm, a turning wheel) stay in the cell: widen its height only.
            Cell& cell = cells_[static_cast<size_t>(e.cell)];
            int cx, cz;
            // Geometry may have gone since the last binning. The slot then leaves its cell, and
            // Bin puts it back among those waiting.
            if (e.renderer->HasGeometry()) {
                const Bounds b = e.renderer->bounds();
                if (CellOf(b, cx, cz) && cx == cell.cx && cz == cell.cz) {
                    Grow(cell, b);
                    continue;
                }
            }
            Unbin(slot);
        }
        Bin(slot);
    }
    dirty_.clear();
}

bool CullGrid::CellMayShow(const Cell& cell, const Vector3& p, float radius, const Frustum* frustum) {
    if (cell.slots.empty()) return false;
    // Binned bounds have their centre in the cell and reach at most half a cell past it.
    const Vector3 centre((static_cast<float>(cell.cx) + 0.5f) * kCellSize, (cell.minY + cell.maxY) * 0.5f,
                         (static_cast<float>(cell.cz) + 0.5f) * kCellSize);
    // Half the cell's own width plus the half cell of overhang makes a full kCellSize each way:
    // cell 0 covers x from -32 to 96.
    const Vector3 extents(kCellSize, (cell.maxY - cell.minY) * 0.5f, kCellSize);
    // Distance from the point to the box along each axis, zero inside it. With p.x = 150 and cell
    // 0, dx is 54. Height plays no part in the radius test.
    const float dx = std::max(0.0f, std::abs(p.x - centre.x) - extents.x),
                dz = std::max(0.0f, std::abs(p.z - centre.z) - extents.z);
    if (dx * dx + dz * dz > radius * radius) return false;
    return !frustum || frustum->Intersects(Bounds(centre, extents * 2.0f));
}

template <class Take>
void CullGrid::Visit(const Vector3& p, float radius, const Frustum* frustum, Take&& take) {
    // Comes before the lists are walked, because it rearranges them. For the same reason `take`
    // must not add or remove renderers.
    Refresh();
    for (int slot : always_) take(slot);
    // Binned bounds reach at most half a cell past their cell.
    const float reach = radius + kCellSize * 0.5f;
    // For p.x = 10 and radius 100 the reach is 132, so cells -2 to 2 are looked at.
    const int x0 = static_cast<int>(std::floor((p.x - reach) / kCellSize));
    const int x1 = static_cast<int>(std::floor((p.x + reach) / kCellSize));
    const int z0 = static_cast<int>(std::floor((p.z - reach) / kCellSize));
    const int z1 = static_cast<int>(std::floor((p.z + reach) / kCellSize));
    const size_t cellsInBox = static_cast<size_t>(x1 - x0 + 1) * static_cast<size_t>(z1 - z0 + 1);
    auto visit = [&](const Cell& cell) {
        if (!CellMayShow(cell, p, radius, frustum)) return;
        for (int slot : cell.slots) take(slot);
    };
    // With no cells at all this branch is taken too, since the box holds at least one; the dense
    // lookup below therefore always has a window.
    if (cellsInBox > cells_.size()) {
        // Few occupied cells against a wide box: look at those instead of every box cell.
        for (const Cell& cell : cells_)
            if (cell.cx >= x0 && cell.cx <= x1 && cell.cz >= z0 && cell.cz <= z1) visit(cell);
        return;
    }
    if (!denseOff_) {
        // Every occupied cell lies in the window: the part of the box outside it is empty.
        const int rx0 = std::max(x0, denseX0_), rx1 = std::min(x1, denseX0_ + denseW_ - 1);
        const int rz0 = std::max(z0, denseZ0_), rz1 = std::min(z1, denseZ0_ + denseH_ - 1);
        for (int cz = rz0; cz <= rz1; ++cz) {
            const int* row =
                dense_.data() + static_cast<size_t>(cz - denseZ0_) * static_cast<size_t>(denseW_);
            for (int cx = rx0; cx <= rx1; ++cx)
                if (const int i = row[cx - denseX0_]; i >= 0) visit(cells_[static_cast<size_t>(i)]);
        }
        return;
    }
    // Reached only when the dense window was given up: one hash lookup for each cell of the box.
    for (int cx = x0; cx <= x1; ++cx)
        for (int cz = z0; cz <= z1; ++cz) {
            auto it = cellIndex_.find(Key(cx, cz));
            if (it != cellIndex_.end()) visit(cells_[static_cast<size_t>(it->second)]);
        }
}

// Appends to `out` without clearing it, so the caller empties it between queries.
void CullGrid::Query(const Vector3& p, float radius, std::vector<Renderer*>& out, const Frustum* frustum) {
    Visit(p, radius, frustum, [&](int slot) { out.push_back(entries_[static_cast<size_t>(slot)].renderer); });
}

void CullGrid::Query(const Vector3& p, float radius, std::vector<Candidate>& out, const Frustum* frustum) {
    Visit(p, radius, frustum, [&](int slot) {
        // The slot belongs to this renderer only until Remove, after which Add may hand it to
        // another.
        out.push_back({entries_[static_cast<size_t>(slot)].renderer, slot});
    });
}

bool CullGrid::TooSmallToSee(float radius, float distance, const float (&classDistance)[3], float minRadius) {
    if (radius < minRadius) return true;
    for (int i = 0; i < 3; ++i)
        if (radius <= kSizeClassRadius[i]) return classDistance[i] > 0 && distance > classDistance[i];
    return false;
}

}  // namespace ew
