#pragma once
// Where the enabled renderers are, so a camera looks only at those near it instead of every
// renderer each frame. Renderers are binned by the xz centre of their world bounds into square
// cells held in flat arrays. A renderer is binned again only when its transform (or a parent)
// moves, which the transform's watcher hook reports; renderers whose bounds change by themselves
// (lines, particles), a second renderer on one transform, and those wider than half a cell are
// kept in a list every query visits; so are renderers with nothing to draw yet, until they have.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/bounds.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace ew {

class GameObject;
class Mesh;
class MeshFilter;
class MeshRenderer;
class Renderer;
struct Frustum;

class CullGrid {
public:
    static constexpr float kCellSize = 64;  // m

    // Size classes of the small-object cull: half diagonals of the bounds, m. About a person or
    // a crate; a post, a bench or a car; a van or a small tree.
    static constexpr float kSizeClassRadius[3] = {1.5f, 3, 6};

    static CullGrid& Instance();

    // Whether a mesh whose bounds have half diagonal `radius` and lie `distance` m away is too
    // small to draw at the given per-class distances (0: no limit), or below a camera's
    // `minRadius` (a map looking down wants no people).
    static bool TooSmallToSee(float radius, float distance, const float (&classDistance)[3],
                              float minRadius = 0);

    void Add(Renderer* r);
    void Remove(Renderer* r);
    // Bins again what moved since the last call.
    void Refresh();
    // Every renderer whose world bounds may come within `radius` of `p` in x and z (a superset:
    // callers test the bounds themselves), each once. With a frustum, whole cells whose box lies
    // outside it are left out: their renderers would fail the callers' own frustum test.
    void Query(const Vector3& p, float radius, std::vector<Renderer*>& out, const Frustum* frustum = nullptr);

    // The same, each with its slot, for Current.
    struct Candidate {
        Renderer* renderer;
        int slot;
    };
    void Query(const Vector3& p, float radius, std::vector<Candidate>& out, const Frustum* frustum = nullptr);

    // What the cull needs of a binned mesh renderer, noted by the cull and kept until it moves,
    // so the cull reads one flat array instead of the renderer, its object and transform.
    struct Record {
        Bounds bounds;
        int layer = 0;
        bool valid = false;
        const MeshFilter* filter = nullptr;  // only compared, unless filterHandle still holds it
        ObjectTable::Handle filterHandle;
        const Mesh* mesh = nullptr;
        uint32_t meshVersion = 0;
    };
    // The record of a candidate while it still holds (its filter alive and showing the same,
    // unchanged mesh; moves and layer changes are reported): exactly the renderer's bounds and
    // layer. Null when the caller has to ask the renderer.
    const Record* Current(int slot) const;
    // Records a binned mesh renderer's present bounds and layer (once the cull asked it).
    void Note(int slot);

    size_t Count() const { return count_; }

private:
    struct Entry {
        Renderer* renderer = nullptr;
        int cell = -1;         // index in cells_ of the cell it is binned in; unused while unbinned
        int indexInCell = -1;  // -1: in the always-visited list (or free)
        int indexInAlways = -1;
        bool dirty = false;
        bool binnedByMove = false;  // its transform reports moves to this slot
        bool waitsForGeometry = false;
        MeshRenderer* meshRenderer = nullptr;  // null for lines, particles and the like
    };
    // A cell's slots and the height range its renderers' bounds have reached since it was made
    // (never shrunk: a looser box only tests less).
    struct Cell {
        std::vector<int> slots;
        int cx = 0, cz = 0;
        float minY = 0, maxY = 0;
        bool hasHeight = false;
    };
    static int64_t Key(int cx, int cz) {
        return (static_cast<int64_t>(cx) << 32) ^ static_cast<uint32_t>(cz);
    }
    static void OnMoved(int slot);
    static void OnLayerChanged(GameObject* go);
    template <class Take>
    void Visit(const Vector3& p, float radius, const Frustum* frustum, Take&& take);
    // Where a renderer with these bounds is binned; false when it is too wide for a cell.
    static bool CellOf(const Bounds& b, int& cx, int& cz);
    static void Grow(Cell& cell, const Bounds& b);
    void Bin(int slot);
    void Unbin(int slot);
    void AddAlways(int slot);
    void RemoveAlways(int slot);
    static bool CellMayShow(const Cell& cell, const Vector3& p, float radius, const Frustum* frustum);

    std::vector<Entry> entries_;
    std::vector<Record> records_;  // by slot, beside entries_ so the cull loop reads only these
    std::vector<int> freeSlots_;
    std::vector<int> dirty_;
    std::vector<int> always_;
    std::vector<int> noGeometry_;  // binned once they have geometry
    std::vector<Cell> cells_;      // never removed: an emptied cell keeps its index and capacity
    std::unordered_map<int64_t, int> cellIndex_;
    // The same index as a dense window of cells (-1: none) over the occupied area, so a query
    // reads rows of ints instead of hashing each cell of its box. Rebuilt when a cell outside it
    // is made; left empty (the map serves) if the area grows absurdly wide.
    void IndexDense(int cx, int cz);
    std::vector<int> dense_;
    int denseX0_ = 0, denseZ0_ = 0, denseW_ = 0, denseH_ = 0;
    bool denseOff_ = false;
    size_t count_ = 0;
};

}  // namespace ew
