#pragma once
// Renderer: the base of everything drawn. Holds the shared materials (one per sub-mesh), gives
// out per-renderer instances on request, and knows whether any camera saw it last frame.
#include <memory>
#include <vector>

#include "platform/core/bounds.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/render/material.h"

namespace ew {

class Renderer : public Behaviour {
public:
    ~Renderer() override;

    std::vector<Ref<Material>> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;

    Material* sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0].get(); }
    void SetSharedMaterial(Material* m);
    void SetSharedMaterials(const std::vector<Material*>& ms);
    // This renderer's own copy of its first material, made on first use (later calls return it
    // until the slot is given another material). Changing it leaves the shared material alone.
    Material* material();
    void SetMaterial(Material* m) { SetSharedMaterial(m); }
    // Own copies of every slot.
    std::vector<Material*> materials();
    // Per slot, a colour its material's colour is multiplied by (as a vertex colour; none past the
    // end). Renderers that differ only in it still draw as one instanced batch, where copies of
    // the material would each be their own draw. Only lit materials (Standard, Standard/
    // Transparent) show it, as they show vertex colours; meshes with vertex colours ignore it.
    std::vector<Color> slotTints;
    Color TintFor(int slot) const {
        return slot >= 0 && static_cast<size_t>(slot) < slotTints.size()
                   ? slotTints[static_cast<size_t>(slot)]
                   : Color::white();
    }
    // Material drawn for slot i (the last one repeats for extra sub-meshes; null when none).
    Material* MaterialFor(int slot) const;

    // Seen by any camera in the last rendered frame.
    bool isVisible() const;
    // World-space box (virtual: meshes, lines and particles work it out differently).
    virtual Bounds bounds() const = 0;
    // False when there is nothing to draw (no mesh, no points...).
    virtual bool HasGeometry() const = 0;
    // True when the bounds change only when the transform moves (not so for lines and
    // particles, whose points move by themselves); the cull grid relies on it.
    virtual bool BoundsFollowTransform() const { return true; }

    void OnEnable() override;
    void OnDisable() override;

    static const std::vector<Renderer*>& All() { return all_; }
    static int CullFrame() { return cullFrame_; }
    static void BeginCullFrame() { ++cullFrame_; }
    void MarkVisible() { visibleFrame_ = cullFrame_; }

    static void Reflect(TypeBuilder<Renderer>& t);

private:
    friend class CullGrid;
    Material* OwnInstance(size_t slot);
    std::vector<std::unique_ptr<Material>> instances_;
    int visibleFrame_ = -1;
    int listIndex_ = -1;
    int cullSlot_ = -1;
    static inline std::vector<Renderer*> all_;
    static inline int cullFrame_ = 0;
};

}  // namespace ew
