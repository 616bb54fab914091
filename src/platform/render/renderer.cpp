/*
 * Keeps the list of enabled renderers in step with the cull grid, and manages material slots. Each
 * renderer remembers its place in the list, so it can leave without a search. Private material
 * copies belong to the renderer and die with it.
 */
#include "platform/render/renderer.h"

#include "platform/core/game_object.h"
#include "platform/render/cull_grid.h"

namespace ew {

Renderer::~Renderer() {
    // The derived part is already destroyed here, so this runs Renderer's own OnDisable, and
    // nothing below it may rely on bounds() or HasGeometry().
    OnDisable();
}

void Renderer::OnEnable() {
    if (listIndex_ >= 0) return;
    listIndex_ = static_cast<int>(all_.size());
    all_.push_back(this);
    CullGrid::Instance().Add(this);
}

void Renderer::OnDisable() {
    if (listIndex_ < 0) return;
    CullGrid::Instance().Remove(this);
    Renderer* last = all_.back();
    // The last entry fills the gap: removing A from A, B, C leaves C, B. When this is the last
    // entry it briefly gets its own index back, so the reset to -1 must come afterwards.
    all_[static_cast<size_t>(listIndex_)] = last;
    last->listIndex_ = listIndex_;
    all_.pop_back();
    listIndex_ = -1;
}

bool Renderer::isVisible() const {
    // The second test keeps everything invisible until a first frame has begun.
    return visibleFrame_ == cullFrame_ && cullFrame_ > 0;
}

void Renderer::SetSharedMaterial(Material* m) {
    if (sharedMaterials.empty()) sharedMaterials.resize(1);
    sharedMaterials[0] = m;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& ms) {
    sharedMaterials.assign(ms.begin(), ms.end());
}

Material* Renderer::OwnInstance(size_t slot) {
    if (sharedMaterials.size() <= slot) sharedMaterials.resize(slot + 1);
    // A slot that already holds one of this renderer's copies is returned as it is; an empty slot
    // gets a default material.
    Material* current = sharedMaterials[slot].get();
    for (auto& inst : instances_)
        if (inst.get() == current) return current;
    // Earlier instances stay alive: a routine may still hold one (the strobe animation keeps
    // writing to the instance it took, harmlessly, after the slot was swapped).
    auto inst = current ? std::make_unique<Material>(*current) : std::make_unique<Material>();
    Material* raw = inst.get();
    instances_.push_back(std::move(inst));
    sharedMaterials[slot] = raw;
    return raw;
}

Material* Renderer::material() {
    return OwnInstance(0);
}

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    for (size_t i = 0; i < sharedMaterials.size(); ++i) out.push_back(OwnInstance(i));
    return out;
}

Material* Renderer::MaterialFor(int slot) const {
    if (sharedMaterials.empty()) return nullptr;
    // Clamps at both ends: with two materials, slot 5 gives index 1 and slot -1 gives 0. The empty
    // check above keeps size() - 1 from wrapping.
    size_t i = std::min(static_cast<size_t>(std::max(slot, 0)), sharedMaterials.size() - 1);
    return sharedMaterials[i].get();
}

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
    t.Field("sharedMaterials", &Renderer::sharedMaterials)
        .Field("castShadows", &Renderer::castShadows)
        .Field("receiveShadows", &Renderer::receiveShadows);
}

}  // namespace ew
