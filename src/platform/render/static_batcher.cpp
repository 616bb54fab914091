/*
 * Turns queued props into merged meshes in small steps. Add puts a prop in pending_; Step hands it
 * to Gather, which sorts its renderers into waiting_ by cell and settings, and then takes the keys
 * in order_ through Begin, AddPart and Finish. One merge is under way at a time, held in
 * building_, and the props' own renderers go on drawing until Finish swaps them for the merged
 * object. Remove goes the other way through Dissolve, which switches the renderers on again and
 * queues the remaining owners. Parts are held as Refs and checked again at each stage, because
 * props may go away between frames.
 */
#include "platform/render/static_batcher.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/world_local.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/static_batch.h"
#include "platform/render/static_geometry.h"

namespace ew {

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Gather, Begin and Finish ask this again because a merge spans frames, and its scene may start
// unloading in between.
bool SceneLoaded(const Scene* s) {
    return s && s->isLoaded() && s->isLive();
}

}  // namespace

// The lambda reads frameBudgetMs when it runs, so a new value takes effect at the next PostUpdate.
StaticBatcher::StaticBatcher(World& world) {
    world.AddSystem(
        Stage::PostUpdate, [this] { Step(frameBudgetMs); }, 0);
}

StaticBatcher& StaticBatcher::Get() {
    return WorldLocal<StaticBatcher>::Get();
}

StaticBatcher* StaticBatcher::Peek() {
    return WorldLocal<StaticBatcher>::Peek();
}

// Both queues are read by moving a head index, so a queue is used up when its head reaches its
// size, even while old entries are still in the vector.
bool StaticBatcher::Idle() const {
    return pendingHead_ == pending_.size() && orderHead_ == order_.size() && !building_;
}

// The queued_ flag keeps a prop from standing in pending_ twice; Step clears it when it takes the
// prop out. The frame stamp holds back merging for the rest of this frame.
void StaticBatcher::Add(StaticGeometry* g) {
    if (!g || g->queued_) return;
    g->queued_ = true;
    pending_.emplace_back(g);
    frameOfLastArrival_ = Time::frameCount;
}

void StaticBatcher::Remove(StaticGeometry* g) {
    // Still queued: Gather skips it once it is no longer active.
    if (g->batches_.empty()) return;
    // Dissolve erases from the batches_ of the owners, g among them, so the loop below walks a
    // copy.
    const std::vector<Ref<StaticBatch>> batches = g->batches_;
    g->batches_.clear();
    if (!SceneLoaded(g->gameObject()->scene())) return;  // everything goes with the scene
    for (const Ref<StaticBatch>& b : batches)
        if (StaticBatch* batch = b.get()) Dissolve(batch, g);
}

// Undoes one merge: the sources draw themselves again, the owners forget the batch, and the object
// holding the merged mesh is destroyed. Owners that are still active are queued, except the one
// leaving, so the rest of the cell can be merged again without it.
void StaticBatcher::Dissolve(StaticBatch* b, StaticGeometry* leaving) {
    GameObject* go = b->gameObject();
    if (auto* mr = go->GetComponent<MeshRenderer>()) mr->SetEnabled(false);  // not drawn twice this frame
    for (const Ref<MeshRenderer>& r : b->sources_)
        if (MeshRenderer* mr = r.get()) mr->SetEnabled(true);
    for (const Ref<StaticGeometry>& o : b->owners_) {
        StaticGeometry* owner = o.get();
        if (!owner) continue;
        // The link runs both ways, and an owner may have batches in several cells, so just this
        // one is taken out of its list.
        auto& list = owner->batches_;
        list.erase(
            std::remove_if(list.begin(), list.end(), [&](const Ref<StaticBatch>& x) { return x.get() == b; }),
            list.end());
        // Its parts in this cell go back in the queue; those merged elsewhere stay merged.
        if (owner != leaving && owner->isActiveAndEnabled()) Add(owner);
    }
    b->sources_.clear();
    b->owners_.clear();
    World::Get().Destroy(go);
    ++stats_.dissolved;
}

// Does the work in two phases: first the queued props are sorted into cells, then the cells are
// merged. The second phase waits until the first is through, so a cell is not begun while props
// that may belong to it are still in the queue.
bool StaticBatcher::Step(double budgetMs) {
    if (Idle()) return true;
    const Clock::time_point t0 = Clock::now();
    bool first = true;  // at least one unit of work per call, however small the budget
    // The first call returns true without looking at the clock. With a budget of 0 the next call
    // compares the time spent with 0 and stops. If no props are pending, the first loop does not
    // call it, and the free unit goes to the merge loop.
    auto more = [&] { return std::exchange(first, false) || MsSince(t0) < budgetMs; };
    while (pendingHead_ < pending_.size() && more()) {
        StaticGeometry* g = pending_[pendingHead_++].get();
        if (!g) continue;
        g->queued_ = false;
        if (g->isActiveAndEnabled()) Gather(g);
    }
    // Emptied once it is read to the end, which spares shifting the entries each time one is
    // taken.
    if (pendingHead_ == pending_.size()) pending_.clear(), pendingHead_ = 0;
    // Props of one chunk may wake over several frames: wait for a frame without any.
    if (pendingHead_ < pending_.size() || frameOfLastArrival_ == Time::frameCount) return false;
    // One turn begins a cell, adds one part or finishes the mesh. A cell with three parts takes
    // five turns: one to begin, three for the parts and one to finish. The clock is read between
    // turns, so a single large part can run past the budget.
    while (more()) {
        if (building_) {
            if (building_->next < building_->parts.size())
                AddPart(*building_, building_->parts[building_->next++]);
            else
                Finish();
            continue;
        }
        if (orderHead_ == order_.size()) break;
        const Key key = order_[orderHead_++];
        auto it = waiting_.find(key);
        if (it == waiting_.end()) continue;
        // Taken out of the map before Begin, so props gathered later for the same key start a new
        // entry with its own place in order_.
        Waiting w = std::move(it->second);
        waiting_.erase(it);
        Begin(key, w);
    }
    if (orderHead_ == order_.size()) order_.clear(), orderHead_ = 0;
    if (!Idle()) return false;
    // Logged when the work runs out, and just for what was added since the last line: with 3
    // batches logged and 5 made, it reports 2.
    if (stats_.batches != logged_.batches) {
        Debug::Log("StaticBatcher: {} renderers are drawn as {} merged meshes of {} vertices",
                   stats_.renderersMerged - logged_.renderersMerged, stats_.batches - logged_.batches,
                   stats_.vertices - logged_.vertices);
        logged_ = stats_;
    }
    return true;
}

// Clearing the stamp lets props that arrived in this very frame be merged, and an endless budget
// lets one Step run through both queues. The stamp is cleared again after a Step that left work
// behind.
void StaticBatcher::Flush() {
    frameOfLastArrival_ = -1;
    while (!Step(std::numeric_limits<double>::infinity())) frameOfLastArrival_ = -1;
}

// Asked when a renderer is gathered, begun, added and finished. Since Finish switches merged
// renderers off, the enabled test also keeps a renderer that is already drawn by a batch out of a
// second one.
bool StaticBatcher::Mergeable(const MeshRenderer* r) {
    if (!r->isActiveAndEnabled() || !r->HasGeometry()) return false;
    const Mesh* mesh = r->DrawnMesh();
    // A mesh without sub-meshes still has its first material checked, in step with the loop in
    // AddPart. One unsuitable material rules out the whole renderer.
    for (int s = 0; s < std::max(1, mesh->subMeshCount()); ++s) {
        const Material* m = r->MaterialFor(s);
        if (!m) return false;
        switch (m->shader()->kind()) {
            case ShaderKind::Standard:
            case ShaderKind::StandardTransparent:
            case ShaderKind::Unlit:
            case ShaderKind::UnlitTransparent:
                break;
            default:
                return false;
        }
    }
    // Extents are half sizes, so the limit is one full cell: with cells of 40 m, a prop 40 m wide
    // has an extent of 20 and passes. Height is not limited, as cells divide x and z alone.
    const Bounds b = r->bounds();
    return std::max(b.extents.x, b.extents.z) <= kCellSize * 0.5f;
}

void StaticBatcher::Gather(StaticGeometry* g) {
    Scene* scene = g->gameObject()->scene();
    if (!SceneLoaded(scene)) return;
    for (MeshRenderer* r : g->gameObject()->GetComponentsInChildren<MeshRenderer>()) {
        // The batcher's own merged objects are passed over, so a merged mesh is not merged again.
        if (r->GetComponent<StaticBatch>() || !Mergeable(r)) continue;
        const Vector3 c = r->bounds().center;
        // A renderer belongs to the cell its centre lies in, even if it reaches into the next.
        // Floor keeps cells the same size across zero: a centre a quarter cell below zero gives
        // -1, where a plain cast would give 0.
        const Key key{scene->handle(),
                      static_cast<int>(std::floor(c.x / kCellSize)),
                      static_cast<int>(std::floor(c.z / kCellSize)),
                      r->gameObject()->layer(),
                      r->castShadows,
                      r->receiveShadows};
        // The key joins order_ just when its entry is new, so a waiting cell has one place in the
        // queue however many parts it collects.
        auto [it, fresh] = waiting_.try_emplace(key);
        if (fresh) {
            it->second.scene = scene;
            order_.push_back(key);
        }
        it->second.parts.push_back({r, g});
    }
}

// Filters the waiting parts and sets up building_. With fewer than two left the entry is dropped,
// and a lone renderer goes on drawing itself until its prop is queued again.
void StaticBatcher::Begin(const Key& key, Waiting& w) {
    if (!SceneLoaded(w.scene)) return;
    auto b = std::make_unique<Building>();
    for (const Part& p : w.parts) {
        MeshRenderer* r = p.renderer.get();
        StaticGeometry* o = p.owner.get();
        if (!r || !o || !o->isActiveAndEnabled() || !Mergeable(r)) continue;
        // The first entry wins, so a renderer found through two marked props is credited to the
        // owner gathered first.
        if (std::any_of(b->parts.begin(), b->parts.end(),
                        [&](const Part& q) { return q.renderer.get() == r; }))
            continue;  // a prop inside another marked one
        b->parts.push_back(p);
    }
    // One renderer alone gains nothing from a copy of its mesh.
    if (b->parts.size() < 2) return;
    b->key = key;
    b->scene = w.scene;
    // Vertices are kept relative to the cell's centre, where floats are finest; at the parts'
    // mean height, which is also where transparent parts are sorted from.
    float height = 0;
    for (const Part& p : b->parts) height += p.renderer->bounds().center.y;
    // Cell -1 has its centre at -0.5 cells. For the height, parts centred at 2, 4 and 6 m give 12
    // / 3 = 4 m.
    b->origin =
        Vector3((static_cast<float>(key.x) + 0.5f) * kCellSize, height / static_cast<float>(b->parts.size()),
                (static_cast<float>(key.z) + 0.5f) * kCellSize);
    b->mesh = std::make_unique<Mesh>();
    b->mesh->SetName("Static Batch");
    // The sum is a starting capacity, not a limit: AddPart copies a vertex once for each sub-mesh
    // that uses it, and the arrays may then grow.
    size_t vertices = 0;
    for (const Part& p : b->parts) vertices += p.renderer->DrawnMesh()->vertices.size();
    b->mesh->vertices.reserve(vertices);
    b->mesh->normals.reserve(vertices);
    b->mesh->uv.reserve(vertices);
    b->mesh->colors.reserve(vertices);
    building_ = std::move(b);
}

bool StaticBatcher::BakesColor(const Material* m) {
    // Only the lit shaders read vertex colours.
    const ShaderKind k = m->shader()->kind();
    // Other shaders keep the colour in their look, so parts of different colours get separate
    // sub-meshes.
    if (k != ShaderKind::Standard && k != ShaderKind::StandardTransparent) return false;
    const Color c = m->color();
    // A colour with a component outside 0 to 1, such as a red of 2, stays in the material and is
    // compared as part of the look.
    return c.r >= 0 && c.g >= 0 && c.b >= 0 && c.a >= 0 && c.r <= 1 && c.g <= 1 && c.b <= 1 && c.a <= 1;
}

StaticBatcher::Look StaticBatcher::LookOf(const Material* m) {
    // The same defaults the GL renderer applies when a property is missing.
    Look l;
    l.kind = static_cast<int>(m->shader()->kind());
    l.queue = m->renderQueue();
    l.mainTex = m->mainTexture();
    if (m->HasProperty("_MainTex_ST")) l.mainST = m->GetVector("_MainTex_ST");
    // A baked colour leaves the look's white in place, so a red and a blue material that are
    // otherwise alike compare equal and share a sub-mesh.
    if (!BakesColor(m)) l.color = m->color();
    l.emissionMap = m->GetTexture("_EmissionMap");
    if (m->HasProperty("_EmissionColor")) l.emission = m->GetColor("_EmissionColor");
    if (m->HasProperty("_EmissionMapScaleOffset")) l.emissionST = m->GetVector("_EmissionMapScaleOffset");
    l.glossiness = m->HasProperty("_Glossiness") ? m->GetFloat("_Glossiness") : 0.15f;
    if (m->HasProperty("_Cutoff")) l.cutoff = m->GetFloat("_Cutoff");
    return l;
}

// Finds or makes the material for a baked look. The cache holds weak pointers and the batches own
// the copies, so a copy goes with the last batch using it; dead entries are dropped as the search
// passes them.
std::shared_ptr<Material> StaticBatcher::WhiteCopy(const Look& look, const Material* source) {
    for (auto it = whites_.begin(); it != whites_.end();) {
        std::shared_ptr<Material> m = it->second.lock();
        if (!m) {
            it = whites_.erase(it);
            continue;
        }
        // The textures are checked again: a freed one's address may have been reused.
        if (it->first == look && m->mainTexture() == look.mainTex &&
            m->GetTexture("_EmissionMap") == look.emissionMap)
            return m;
        ++it;
    }
    auto m = std::make_shared<Material>(*source);
    m->SetName(std::string(source->Name()) + " (merged)");
    // The tint is already in the vertex colours, and leaving it here would multiply it in twice.
    m->SetColor("_Color", Color::white());
    whites_.emplace_back(look, m);
    return m;
}

// One parent object per scene, made when first needed. Roots that were destroyed are dropped from
// the list during the search.
GameObject* StaticBatcher::RootFor(Scene* scene) {
    for (auto it = roots_.begin(); it != roots_.end();) {
        if (!it->second) {
            it = roots_.erase(it);
            continue;
        }
        if (it->first == scene->handle()) return it->second.get();
        ++it;
    }
    auto* root = new GameObject("Static Batches", scene);
    roots_.emplace_back(scene->handle(), root);
    return root;
}

// Copies one renderer's geometry into the merged mesh, in coordinates relative to b.origin, and
// sends its triangles to the sub-mesh of their look. It changes just the mesh being built, so a
// merge can still be given up afterwards.
void StaticBatcher::AddPart(Building& b, const Part& p) {
    const MeshRenderer* r = p.renderer.get();
    if (!r || !Mergeable(r)) return;  // gone since Begin: Finish starts over without it
    Mesh* src = r->DrawnMesh();
    Mesh& mesh = *b.mesh;
    // The renderer would work them out on upload; the merged copy needs them now.
    if (src->normals.size() != src->vertices.size()) src->RecalculateNormals();
    Matrix4x4 m = r->transform()->LocalToWorldMatrix();
    // The fourth column holds the translation. With the origin at x = 100, a vertex at world x =
    // 105 is stored as 5, and Finish places the object at 100.
    m[3] -= Vector4(b.origin, 0);
    // As the vertex shader does: the model matrix turns the normals too.
    const glm::mat3 turn(m);
    // The table grows to the largest source mesh and is kept. Between parts it holds -1
    // throughout, so just the new entries need filling.
    if (remap_.size() < src->vertices.size()) remap_.resize(src->vertices.size(), -1);
    for (int s = 0; s < std::max(1, src->subMeshCount()); ++s) {
        const std::vector<uint32_t>& tris = src->GetTriangles(s);
        if (tris.empty()) continue;
        Material* mat = r->MaterialFor(s);
        const Look look = LookOf(mat);
        auto sub = std::find_if(b.subs.begin(), b.subs.end(), [&](const Sub& x) { return x.look == look; });
        if (sub == b.subs.end()) {
            // The flag holds for later materials with the same look: a lit colour that is not
            // baked lies outside 0 to 1 and cannot equal the white stored for a baked one.
            b.subs.push_back({look, mat, BakesColor(mat), {}});
            sub = b.subs.end() - 1;
        }
        const Color tint = sub->baked ? mat->color() : Color::white();
        // A vertex shared by two sub-meshes of different colours is copied for each.
        for (uint32_t v : touched_) remap_[v] = -1;
        touched_.clear();
        for (uint32_t v : tris) {
            if (v >= src->vertices.size()) continue;
            // The first use of a vertex appends it and later uses repeat its number. In an empty
            // mesh the indices 7 8 9 9 8 10 become 0 1 2 2 1 3, with four vertices copied.
            if (remap_[v] < 0) {
                remap_[v] = static_cast<int>(mesh.vertices.size());
                touched_.push_back(v);
                mesh.vertices.push_back(Vector3(m * Vector4(src->vertices[v], 1)));
                mesh.normals.push_back(Vec3::Normalized(turn * src->normals[v]));
                // Missing texture coordinates become zero and missing colours white, so the four
                // arrays stay the same length.
                mesh.uv.push_back(v < src->uv.size() ? src->uv[v] : Vector2(0));
                const Color c = v < src->colors.size() ? src->colors[v] : Color::white();
                mesh.colors.push_back(Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a));
            }
            sub->indices.push_back(static_cast<uint32_t>(remap_[v]));
        }
    }
    // The next part numbers its vertices from 0 again, so entries left here would point it at this
    // part's vertices.
    for (uint32_t v : touched_) remap_[v] = -1;
    touched_.clear();
}

// Checks the parts once more, then makes the object and swaps it in. Moving building_ out first
// means that whichever way this returns, Step is free to begin the next cell.
void StaticBatcher::Finish() {
    std::unique_ptr<Building> b = std::move(building_);
    if (!SceneLoaded(b->scene)) return;
    // Made over several frames: a part hidden or destroyed meanwhile means starting over.
    const bool intact = std::all_of(b->parts.begin(), b->parts.end(), [](const Part& p) {
        const StaticGeometry* o = p.owner.get();
        return p.renderer.get() && Mergeable(p.renderer.get()) && o && o->isActiveAndEnabled();
    });
    if (!intact) {
        auto [it, fresh] = waiting_.try_emplace(b->key);
        if (fresh) {
            it->second.scene = b->scene;
            order_.push_back(b->key);
        }
        // The parts go back unfiltered, possibly behind others that arrived for the same key;
        // Begin drops the missing ones and the duplicates.
        it->second.parts.insert(it->second.parts.end(), b->parts.begin(), b->parts.end());
        return;
    }
    // Sub-mesh i is drawn with material i, so both lists are filled in the order of b->subs.
    std::vector<std::vector<uint32_t>> indices;
    for (Sub& s : b->subs) indices.push_back(std::move(s.indices));
    b->mesh->SetSubMeshes(std::move(indices));
    // Returning before the loop that switches renderers off leaves the props drawing themselves.
    if (b->mesh->vertices.empty()) return;

    GameObject* go = new GameObject("Static Batch", b->scene);
    go->transform()->SetParent(RootFor(b->scene)->transform(), false);
    // No rotation, since AddPart has already turned the vertices to world axes.
    go->transform()->SetLocalPositionAndRotation(b->origin, Quaternion(1, 0, 0, 0));
    go->SetLayer(b->key.layer);
    auto* batch = go->AddComponent<StaticBatch>();
    std::vector<Material*> materials;
    for (const Sub& s : b->subs) {
        if (s.baked) {
            // The renderer is given plain pointers, so the batch keeps the shared ones that hold
            // the white copies alive.
            batch->materials_.push_back(WhiteCopy(s.look, s.source));
            materials.push_back(batch->materials_.back().get());
        } else {
            materials.push_back(s.source);
        }
    }
    go->AddComponent<MeshFilter>()->SetMesh(b->mesh.get());
    // Sent to GL here, within the batcher's budget, rather than by the frame that first draws it.
    b->mesh->Upload();
    // Moving the unique_ptr leaves the mesh at the same address, so the pointer given to the
    // MeshFilter stays good.
    batch->mesh_ = std::move(b->mesh);
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->SetSharedMaterials(materials);
    mr->castShadows = b->key.cast;
    mr->receiveShadows = b->key.receive;
    // The sources are switched off here, once the merged renderer is ready, so the cell has no
    // frame with a gap.
    for (const Part& p : b->parts) {
        MeshRenderer* r = p.renderer.get();
        r->SetEnabled(false);
        batch->sources_.emplace_back(r);
        StaticGeometry* owner = p.owner.get();
        // A prop with several renderers in the cell is linked once on each side; Remove and
        // Dissolve follow these links.
        if (std::none_of(batch->owners_.begin(), batch->owners_.end(),
                         [&](const Ref<StaticGeometry>& x) { return x.get() == owner; })) {
            batch->owners_.emplace_back(owner);
            owner->batches_.emplace_back(batch);
        }
    }
    // These totals only grow: Dissolve counts in its own field and takes nothing off here.
    ++stats_.batches;
    stats_.renderersMerged += static_cast<int>(b->parts.size());
    stats_.vertices += static_cast<long>(batch->mesh_->vertices.size());
}

}  // namespace ew
