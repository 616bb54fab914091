/*
 * Fills a lamp component's fields by looking up fixed object names, then moves three of the light
 * objects to the ends of the vehicle's box. Run builds one Finder on the lamp's root and passes
 * each field through it; the Finder reports whether the name was found, and Run adds up the
 * answers. Placing comes last because it uses the fields just filled.
 */
#include "vehicle/lamp_generate.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "vehicle/vehicle_lamp.h"

namespace ew::lamp {

namespace {

// Passes a null object through as a null renderer, so the result of a failed Find can be handed
// straight in.
MeshRenderer* RendererOf(GameObject* g) {
    return g ? g->GetComponent<MeshRenderer>() : nullptr;
}

// Depth first from `t` itself; the first object with the name is taken.
GameObject* FindBelow(Transform* t, std::string_view name) {
    if (t->gameObject()->Name() == name) return t->gameObject();
    for (Transform* c : t->Children())
        if (GameObject* g = FindBelow(c, name)) return g;
    return nullptr;
}

struct Finder {
    Transform* model;
    // The scene's active objects first; then the model itself, hidden parts included, because
    // the lamp hides its light objects as soon as it wakes.
    GameObject* Find(std::string_view name) const {
        // A hit here ends the search even if that object has no renderer; the model is then not
        // tried.
        if (GameObject* g = GameObject::Find(name)) return g;
        return FindBelow(model, name);
    }
    // The renderer of the named object; left as is when there is none.
    bool Renderer(Ref<MeshRenderer>& field, const char* name) const {
        if (MeshRenderer* r = RendererOf(Find(name))) {
            field = r;
            return true;
        }
        Debug::Log("Generate: no renderer \"{}\" in the model; left as is", name);
        return false;
    }
    // A second lamp part the model may lack: the shared "Dummy" renderer stands in.
    bool OptionalRenderer(Ref<MeshRenderer>& field, const char* name, MeshRenderer* dummy) const {
        if (MeshRenderer* r = RendererOf(Find(name))) {
            field = r;
            return true;
        }
        if (dummy)
            field = dummy;
        else
            Debug::LogWarning("Generate: neither \"{}\" nor \"Dummy\" found; left as is", name);
        return false;
    }
    // Needs only the object, not a renderer on it. A miss keeps the field's earlier value, which
    // Run may still place.
    bool Object(Ref<GameObject>& field, const char* name) const {
        if (GameObject* g = Find(name)) {
            field = g;
            return true;
        }
        Debug::Log("Generate: no object \"{}\" in the model; left as is", name);
        return false;
    }
};

void Place(GameObject* g, const Vector3& worldPosition) {
    if (g) g->transform()->SetPosition(worldPosition);
}

}  // namespace

int Generate::Run(VehicleLamp& lamp) {
    // The root, not the lamp's own object, so parts beside or above the lamp are found too.
    const Finder f{lamp.transform()->Root()};
    MeshRenderer* dummy = RendererOf(f.Find("Dummy"));
    int found = 0;
    // Each call returns a bool, which adds 1 for a hit and 0 for a miss.
    found += f.Renderer(lamp.LampuBelakang, "Lampu_Belakang");
    found += f.Renderer(lamp.LampuDepan, "Lampu_Depan");
    found += f.Renderer(lamp.LampuRetingKanan, "Lampu_Reting_Kanan");
    found += f.Renderer(lamp.LampuRetingKiri, "Lampu_Reting_Kiri");
    found += f.OptionalRenderer(lamp.LampuBelakangG, "LampuBelakangG", dummy);
    found += f.OptionalRenderer(lamp.LampuRetingKananG, "LampuRetingKananG", dummy);
    found += f.OptionalRenderer(lamp.LampuRetingKiriG, "LampuRetingKiriG", dummy);
    found += f.OptionalRenderer(lamp.StroboLamp, "StroboLamp", dummy);
    found += f.OptionalRenderer(lamp.StroboList, "StroboList", dummy);
    found += f.Object(lamp.LampuNyalaDepan, "LampuDepan");
    found += f.Object(lamp.LampuNyalaBelakang, "LampuBelakang");
    found += f.Object(lamp.LampuJauh, "LampuJauh");
    found += f.Object(lamp.Reting, "Reting");

    float length = 0;
    // The box is looked for on the lamp's own object. Without it the fields stay filled and the
    // count is still returned; only the placing is skipped.
    if (!detail::BoxLength(*lamp.gameObject(), length)) {
        Debug::LogWarning("Generate: \"{}\" has no box collider; light objects not placed",
                          lamp.gameObject()->Name());
        return found;
    }
    // World positions measured from the origin, which is why the model has to stand there
    // unrotated. A box 8 long gives half = 4: front and far lights at z = 4.2, rear lights at z =
    // -4.1, just outside the box.
    const float half = length / 2;
    Place(lamp.LampuNyalaDepan, {0, 1, half + 0.2f});
    Place(lamp.LampuJauh, {0, 1, half + 0.2f});
    Place(lamp.LampuNyalaBelakang, {0, 0.8f, -(half + 0.1f)});
    return found;
}

}  // namespace ew::lamp
