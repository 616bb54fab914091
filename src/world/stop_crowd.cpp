#include "world/stop_crowd.h"

#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

namespace ew {

namespace {
const Color kShirtColours[StopCrowd::kShirts] = {
    {0.80f, 0.20f, 0.20f, 1}, {0.20f, 0.45f, 0.80f, 1}, {0.95f, 0.80f, 0.20f, 1}, {0.30f, 0.60f, 0.30f, 1},
    {0.90f, 0.90f, 0.90f, 1}, {0.50f, 0.25f, 0.60f, 1}, {0.95f, 0.50f, 0.15f, 1}, {0.10f, 0.65f, 0.65f, 1},
    {0.90f, 0.45f, 0.65f, 1}, {0.15f, 0.15f, 0.20f, 1}, {0.60f, 0.45f, 0.30f, 1}, {0.55f, 0.80f, 0.95f, 1}};
const Color kTrouserColours[StopCrowd::kTrousers] = {{0.20f, 0.28f, 0.50f, 1},
                                                     {0.15f, 0.15f, 0.18f, 1},
                                                     {0.45f, 0.40f, 0.30f, 1},
                                                     {0.30f, 0.32f, 0.28f, 1},
                                                     {0.85f, 0.82f, 0.75f, 1}};

int Wrap(int v, int n) {
    return ((v % n) + n) % n;
}
bool Starts(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}
}  // namespace

// A step of 5 through 12 colours visits ten different ones; each city starts elsewhere.
Color StopCrowd::ShirtFor(int city, int index) {
    return kShirtColours[Wrap(city * 7 + index * 5, kShirts)];
}
Color StopCrowd::TrousersFor(int city, int index) {
    return kTrouserColours[Wrap(city * 2 + index * 3, kTrousers)];
}
int StopCrowd::CityAt(float x) {
    return static_cast<int>(std::ceil(x / kChunkWidth));
}

namespace {
// The tint that turns `base` into `want` (colours multiply channel by channel); false when a
// channel of `base` is black and cannot be lifted.
bool TintBetween(const Color& base, const Color& want, Color& tint) {
    if (base.r <= 0 || base.g <= 0 || base.b <= 0) return false;
    tint = Color(want.r / base.r, want.g / base.g, want.b / base.b, 1);
    return true;
}
}  // namespace

void StopCrowd::Start() {
    const int city = CityAt(transform()->Position().x);
    int index = 0;
    for (Transform* person : transform()->Children()) {
        for (MeshRenderer* r : person->gameObject()->GetComponentsInChildren<MeshRenderer>(true)) {
            const Mesh* mesh = r->DrawnMesh();
            for (size_t s = 0; s < r->sharedMaterials.size(); ++s) {
                Material* m = r->sharedMaterials[s].get();
                if (!m) continue;  // skin, hair and shoes keep the shared materials untouched
                Color want;
                if (Starts(m->Name(), "Shirt"))
                    want = ShirtFor(city, index);
                else if (Starts(m->Name(), "Pants"))
                    want = TrousersFor(city, index);
                else
                    continue;
                // A tint keeps the shared material, so the whole queue still draws in a few
                // instanced batches; only a mesh with its own vertex colours needs a copy.
                Color tint;
                const ShaderKind kind = m->shader() ? m->shader()->kind() : ShaderKind::Unlit;
                const bool lit = kind == ShaderKind::Standard || kind == ShaderKind::StandardTransparent;
                if (lit && mesh && mesh->colors.empty() && TintBetween(m->color(), want, tint)) {
                    if (r->slotTints.size() < r->sharedMaterials.size())
                        r->slotTints.resize(r->sharedMaterials.size(), Color::white());
                    r->slotTints[s] = tint;
                } else {
                    r->materials()[s]->SetColorMain(want);
                }
            }
        }
        ++index;
    }
}

void StopCrowd::Reflect(TypeBuilder<StopCrowd>&) {}

}  // namespace ew
