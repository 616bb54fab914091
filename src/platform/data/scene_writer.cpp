/*
 * Turns live game objects into JSON scene text and saves such text to disk. Writing takes two
 * passes over the hierarchies: the first gives each object a number and each component a key, the
 * second emits the JSON and looks references up in those tables, so a reference may point to an
 * object emitted later. Component fields are read through reflection data and converted by kind.
 * The tables are keyed by address, so the objects must stay alive and unchanged until the text is
 * returned.
 */
#include "platform/data/scene_writer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/data/asset.h"
#include "platform/data/template_library.h"

namespace ew {

using ojson = nlohmann::ordered_json;

namespace {

// JSON has no NaN or infinity, so these become strings, and a reader must accept a string where it
// expects a number.
ojson Number(double d, bool isFloat) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    if (!isFloat) return d;
    // The float's shortest text, so files read "0.1" rather than "0.10000000149011612".
    float f = static_cast<float>(d);
    char buf[64];
    // to_chars writes no terminator, so one byte is held back for the zero that strtod needs. 0.1f
    // gives "0.1", which parses to the double 0.1 and narrows back to the same float, so 0.1 is
    // written. If the text does not narrow back, as may happen when the locale's decimal sign is a
    // comma, the float's own value is written.
    auto res = std::to_chars(buf, buf + sizeof buf - 1, f);
    *res.ptr = 0;
    double shortest = std::strtod(buf, nullptr);
    return static_cast<float>(shortest) == f ? shortest : static_cast<double>(f);
}

ojson Floats(const float* v, int n) {
    ojson a = ojson::array();
    for (int i = 0; i < n; ++i) a.push_back(Number(v[i], true));
    return a;
}

// Components get no id of their own: one is named by its object's id, its type name and its place,
// from 0, among the components of that type on the object.
struct CompKey {
    long long id;
    std::string type;
    int index;
};

class Writer {
public:
    explicit Writer(const SceneWriteOptions& o) : opt_(o) {}

    // Numbers an object before its children, depth first: a root with children A and B, where A
    // has a child C, gives root 1, A 2, C 3, B 4. The roots must not contain one another, or an
    // object would be visited twice.
    void Assign(const GameObject* g) {
        ids_[g] = nextId_++;
        std::unordered_map<std::string, int> seen;
        for (auto& c : g->Components()) {
            std::string tn = c->TypeName();
            comps_[c.get()] = {ids_[g], tn, seen[tn]++};
        }
        for (Transform* ch : g->transform()->Children()) Assign(ch->gameObject());
    }

    // Appends the object and then its children to one flat list, so a parent comes before the
    // objects that name it. A missing tag, layer, active or transform key stands for the value
    // tested here, such as layer 0. An object passed as a root gets no parent key, even if it has
    // a parent in the live hierarchy.
    void Emit(const GameObject* g, const GameObject* parent, ojson& list) {
        ojson o;
        o["id"] = ids_[g];
        o["name"] = std::string(g->Name());
        if (g->tag() != "Untagged") o["tag"] = g->tag();
        if (g->layer() != 0) o["layer"] = g->layer();
        if (!g->activeSelf()) o["active"] = false;
        if (parent) o["parent"] = ids_[parent];
        const Transform* t = g->transform();
        ojson tr = ojson::object();
        Vector3 p = t->LocalPosition(), s = t->LocalScale();
        Quaternion q = t->LocalRotation();
        if (p != Vector3(0, 0, 0)) tr["position"] = Floats(&p.x, 3);
        if (q != Quaternion(1, 0, 0, 0)) {
            // The file order is x, y, z, w; copying by name keeps it independent of how Quaternion
            // lays out its members.
            float xyzw[4] = {q.x, q.y, q.z, q.w};
            tr["rotation"] = Floats(xyzw, 4);
        }
        if (s != Vector3(1, 1, 1)) tr["scale"] = Floats(&s.x, 3);
        if (!tr.empty()) o["transform"] = std::move(tr);
        ojson comps = ojson::array();
        for (size_t i = 1; i < g->Components().size(); ++i) {
            const Component* c = g->Components()[i].get();
            const TypeInfo* ti = c->type();
            if (!ti) {
                Debug::LogWarning("SceneWriter: component {} on '{}' is not registered; not written",
                                  c->TypeName(), g->Name());
                continue;
            }
            where_ = fmt::format("'{}' {}", g->Name(), ti->name);
            ojson fields = ojson::object();
            const ojson* defaults = opt_.skipDefaults ? &Defaults(ti) : nullptr;
            for (const FieldInfo* f : ti->AllFields()) {
                ojson v = Value(f->get(static_cast<void*>(const_cast<Component*>(c))), f->type);
                if (defaults) {
                    auto d = defaults->find(f->name);
                    // Compares the converted JSON, not the raw values, so a NaN default matches as
                    // the string "NaN", though NaN never equals itself as a number. A field
                    // without a recorded default is written.
                    if (d != defaults->end() && *d == v) continue;
                }
                fields[f->name] = std::move(v);
            }
            ojson e;
            e["type"] = ti->name;
            if (!fields.empty()) e["fields"] = std::move(fields);
            comps.push_back(std::move(e));
        }
        if (!comps.empty()) o["components"] = std::move(comps);
        list.push_back(std::move(o));
        for (Transform* ch : t->Children()) Emit(ch->gameObject(), g, list);
    }

    // Arrays and records call back into this method for their elements and fields, so they may be
    // nested. It must not call Defaults, which runs it while holding a lock that cannot be taken
    // twice.
    ojson Value(void* p, const ValueType* t) {
        switch (t->kind) {
            case ValueKind::Bool:
                return *static_cast<bool*>(p);
            case ValueKind::Int:
                return *static_cast<int*>(p);
            case ValueKind::Float:
                return ew::Number(*static_cast<float*>(p), true);
            case ValueKind::Double:
                return ew::Number(*static_cast<double*>(p), false);
            case ValueKind::String:
                return *static_cast<std::string*>(p);
            case ValueKind::Vector2:
                return Floats(&static_cast<Vector2*>(p)->x, 2);
            case ValueKind::Vector3:
                return Floats(&static_cast<Vector3*>(p)->x, 3);
            case ValueKind::Vector4:
                return Floats(&static_cast<Vector4*>(p)->x, 4);
            case ValueKind::Quaternion: {
                auto* q = static_cast<Quaternion*>(p);
                float xyzw[4] = {q->x, q->y, q->z, q->w};
                return Floats(xyzw, 4);
            }
            case ValueKind::Color:
                return Floats(&static_cast<Color*>(p)->r, 4);
            case ValueKind::Enum: {
                // A value with no known name is written as its number, so it is not lost.
                int x = t->enumGet(p);
                if (t->enumInfo)
                    if (const std::string* n = t->enumInfo->NameOf(x)) return *n;
                return x;
            }
            case ValueKind::Array: {
                ojson a = ojson::array();
                size_t n = t->arraySize(p);
                for (size_t i = 0; i < n; ++i) a.push_back(Value(t->arrayAt(p, i), t->element));
                return a;
            }
            case ValueKind::Record: {
                ojson r = ojson::object();
                for (const FieldInfo* f : t->record->AllFields()) r[f->name] = Value(f->get(p), f->type);
                return r;
            }
            case ValueKind::Ref:
                return RefJson(static_cast<RefBase*>(p)->GetObject());
            case ValueKind::Event: {
                ojson a = ojson::array();
                for (const PersistentCall& c : static_cast<EventBinding*>(p)->calls) {
                    ojson e;
                    e["target"] = RefJson(c.target.GetObject());
                    e["method"] = c.method;
                    switch (c.argKind) {
                        case ArgKind::None:
                            break;
                        case ArgKind::Bool:
                            e["arg"] = ArgToBool(c.arg);
                            break;
                        case ArgKind::Int:
                            e["arg"] = ArgToInt(c.arg);
                            break;
                        case ArgKind::Float:
                            e["arg"] = ew::Number(ArgToFloat(c.arg), true);
                            break;
                        case ArgKind::String:
                            e["arg"] = ArgToString(c.arg);
                            break;
                        case ArgKind::Object:
                            e["arg"] = RefJson(ArgToObject(c.arg));
                            break;
                    }
                    a.push_back(std::move(e));
                }
                return a;
            }
        }
        return nullptr;
    }

    // The order of the checks matters: an object in this output is named by its id even when it is
    // also a template root, so a template's references to itself stay inside its own file. The
    // second component of a type on object 4 becomes ref 4 with its type and index 1; index 0 is
    // left out.
    ojson RefJson(const Object* o) {
        if (!o) return nullptr;
        if (auto it = ids_.find(o); it != ids_.end()) return ojson{{"ref", it->second}};
        if (auto it = comps_.find(o); it != comps_.end()) {
            ojson r{{"ref", it->second.id}, {"component", it->second.type}};
            if (it->second.index > 0) r["index"] = it->second.index;
            return r;
        }
        // PathOf knows only template roots, so a reference to a child inside a template that is
        // not being written ends at the warning below.
        if (auto* g = dynamic_cast<const GameObject*>(o))
            if (const std::string* path = TemplateLibrary::PathOf(g)) return ojson{{"template", *path}};
        if (auto* c = dynamic_cast<const Component*>(o))
            if (const std::string* path = TemplateLibrary::PathOf(c->gameObject()))
                return ojson{{"template", *path}, {"component", c->TypeName()}};
        if (auto* a = dynamic_cast<const Asset*>(o); a && !a->path.empty()) return ojson{{"asset", a->path}};
        Debug::LogWarning(
            "SceneWriter: {}: the reference to '{}' points outside the written objects; written as null",
            where_, o->Name());
        return nullptr;
    }

    // Converts the fields of a fresh component once per type and shares the result between all
    // writers. The returned reference stays valid after the lock is released, because
    // unordered_map does not move its elements when it grows and nothing is erased. A type without
    // a create function gets an empty object, so all its fields are written.
    const ojson& Defaults(const TypeInfo* ti) {
        static std::mutex m;
        static std::unordered_map<const TypeInfo*, ojson> cache;
        std::lock_guard lock(m);
        auto it = cache.find(ti);
        if (it != cache.end()) return it->second;
        ojson d = ojson::object();
        if (ti->create) {
            std::unique_ptr<Component> fresh = ti->create();
            fresh->SetTypeInfo(ti);
            Writer w(opt_);
            for (const FieldInfo* f : ti->AllFields())
                d[f->name] = w.Value(f->get(static_cast<void*>(fresh.get())), f->type);
        }
        return cache.emplace(ti, std::move(d)).first->second;
    }

private:
    SceneWriteOptions opt_;
    long long nextId_ = 1;
    std::unordered_map<const Object*, long long> ids_;
    std::unordered_map<const Object*, CompKey> comps_;
    std::string where_;
};

}  // namespace

// Null roots are skipped in both loops and use up no id. Names and strings must be valid UTF-8,
// since dump throws on other bytes.
std::string SceneWriter::Write(const std::vector<const GameObject*>& roots,
                               const SceneWriteOptions& options) {
    Writer w(options);
    for (const GameObject* r : roots)
        if (r) w.Assign(r);
    ojson doc;
    doc["format"] = "eightway-scene";
    doc["version"] = 1;
    ojson list = ojson::array();
    for (const GameObject* r : roots)
        if (r) w.Emit(r, nullptr, list);
    doc["objects"] = std::move(list);
    return options.pretty ? doc.dump(1) : doc.dump();
}

std::string SceneWriter::Write(const Scene& scene, const SceneWriteOptions& options) {
    std::vector<const GameObject*> roots(scene.GetRootGameObjects().begin(),
                                         scene.GetRootGameObjects().end());
    return Write(roots, options);
}

// A failure to create the folder is not reported by itself; opening the file then fails and the
// check below logs it. Binary mode keeps the line ends as they are in the text.
bool SceneWriter::Save(const std::string& text, const std::string& fullPath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p(fullPath);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) {
        Debug::LogError("SceneWriter: cannot write {}", fullPath);
        return false;
    }
    return true;
}

}  // namespace ew
