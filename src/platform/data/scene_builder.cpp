/*
 * Turns a parsed scene document into live GameObjects in two passes, in budgeted steps, so a load
 * can be spread over many calls. Step first runs CreateObject over the "objects" list, which sets
 * up hierarchy, transforms and components and queues the components' fields; SetFields then writes
 * the queued fields through ReadValue. A reference in a field can therefore name an object later
 * in the list, while a parent must come earlier. objects_, byId_ and pending_ carry the state
 * between the passes. Bad input is logged and counted, and the build goes on with the rest.
 */
#include "platform/data/scene_builder.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/data/asset.h"
#include "platform/data/template_library.h"

namespace ew {

using nlohmann::json;

namespace {

const char* JsonKind(const json& v) {
    return v.type_name();
}

// JSON has no literal for infinity or NaN, so three exact strings stand for them. Any other string
// is refused, even one holding digits such as "1.5".
bool ReadNumber(const json& v, double& out) {
    if (v.is_number()) {
        out = v.get<double>();
        return true;
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (s == "Infinity")
            out = std::numeric_limits<double>::infinity();
        else if (s == "-Infinity")
            out = -std::numeric_limits<double>::infinity();
        else if (s == "NaN")
            out = std::numeric_limits<double>::quiet_NaN();
        else
            return false;
        return true;
    }
    return false;
}

// Fills only the first v.size() slots, so a caller can preset the others with defaults. A bad
// element ends the loop with earlier slots already written, which is why callers read into a local
// array and copy it to the field only on success.
bool ReadFloats(const json& v, float* out, size_t minN, size_t maxN) {
    if (!v.is_array() || v.size() < minN || v.size() > maxN) return false;
    for (size_t i = 0; i < v.size(); ++i) {
        double d;
        if (!ReadNumber(v[i], d)) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

// __cxa_demangle returns a malloc'd buffer that must be freed here. When it fails the mangled name
// is used as it is, and free accepts the null pointer. Only a leading "ew::" is cut off; one
// inside template arguments stays.
std::string Demangle(const char* mangled) {
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : mangled;
    std::free(d);
    if (out.rfind("ew::", 0) == 0) out.erase(0, 4);
    return out;
}

// The name used in error messages: the registered name of the target type if there is one, else
// its demangled C++ name.
std::string RefTypeName(const ValueType* t) {
    if (t && t->refTarget) {
        if (const TypeInfo* ti = TypeRegistry::Find(std::type_index(*t->refTarget)))
            return "Ref<" + ti->name + ">";
        return "Ref<" + Demangle(t->refTarget->name()) + ">";
    }
    return t ? t->name : "reference";
}

// Falls back to the dynamic C++ type, so an object without type info still gets a usable name. The
// pointer must not be null.
std::string KindOf(const Object* o) {
    return o->type() ? o->type()->name : Demangle(typeid(*o).name());
}

}  // namespace

SceneBuilder::SceneBuilder(std::shared_ptr<const SceneDocument> doc, Scene* target)
    : doc_(std::move(doc)), scene_(target) {
    // list_ must point at an array for the builder's whole life, so a document without an
    // "objects" list gets this static empty one and builds nothing, with no error.
    static const json empty = json::array();
    auto it = doc_->json.find("objects");
    list_ = it != doc_->json.end() && it->is_array() ? &*it : &empty;
    objects_.reserve(list_->size());
    byId_.reserve(list_->size());
}

// Each pass counts for half, whatever its length. With 10 of 40 objects created this gives 0.5 *
// 10 / 40 = 0.125; with 5 of 20 components filled, 0.5 + 0.5 * 5 / 20 = 0.625. next_ restarts at 0
// between the passes, so the added 0.5 keeps the value from falling back.
float SceneBuilder::Progress() const {
    switch (phase_) {
        case Phase::Objects:
            return list_->empty() ? 0.5f : 0.5f * static_cast<float>(next_) / list_->size();
        case Phase::Fields:
            return pending_.empty() ? 1.0f : 0.5f + 0.5f * static_cast<float>(next_) / pending_.size();
        case Phase::Done:
            return 1.0f;
    }
    return 1.0f;
}

// One unit of budget pays for one object or for all the fields of one component. Changing phase
// costs nothing but needs budget left: with 3 objects and no fields, Step(3) creates them and
// returns false, and the next Step(1) finishes. Step(0) does no work.
bool SceneBuilder::Step(size_t budget) {
    while (budget > 0 && phase_ != Phase::Done) {
        if (phase_ == Phase::Objects) {
            if (next_ < list_->size()) {
                CreateObject(next_++);
                --budget;
                continue;
            }
            phase_ = Phase::Fields;
            next_ = 0;
            // Runs once, when every object and component exists but no queued field has been
            // written yet. Components must stay alive from here on until their fields are set, as
            // pending_ holds plain pointers to them.
            if (afterCreate) afterCreate(*this);
        } else {
            if (next_ < pending_.size()) {
                SetFields(pending_[next_++]);
                --budget;
                continue;
            }
            phase_ = Phase::Done;
            // The queue is of no use after the last field; clear alone would keep its capacity, so
            // shrink_to_fit asks for the memory back.
            pending_.clear();
            pending_.shrink_to_fit();
        }
    }
    return phase_ == Phase::Done;
}

// Builds the prefix of every message about one entry. The id is dumped as JSON, so an id of a
// wrong type still shows up as written; without an id the position in the list identifies the
// object.
std::string SceneBuilder::Where(size_t i) const {
    const json& o = (*list_)[i];
    std::string name = "GameObject";
    if (o.is_object())
        if (auto n = o.find("name"); n != o.end() && n->is_string()) name = n->get<std::string>();
    std::string id;
    if (o.is_object())
        if (auto n = o.find("id"); n != o.end()) id = n->dump();
    return id.empty() ? fmt::format("{}: object '{}' (entry {})", doc_->file, name, i)
                      : fmt::format("{}: object '{}' (id {})", doc_->file, name, id);
}

void SceneBuilder::Error(const std::string& where, std::string_view what) {
    ++errors_;
    Debug::LogError("{}: {}", where, what);
}

// A file that names a missing asset from 500 trees gets one line for it, not 500.
void SceneBuilder::Missing(std::string_view kind, const std::string& path, const std::string& where,
                           const std::string& why) {
    // The kind is part of the key, so an asset and a template with the same path are reported
    // separately. Repeats are not logged but still raise the error count.
    if (!reportedMissing_.insert(std::string(kind) + ":" + path).second) {
        ++errors_;
        return;
    }
    Error(where, fmt::format("missing {} '{}' ({}); every reference to it in this file is left empty", kind,
                             path, why));
}

void SceneBuilder::CreateObject(size_t i) {
    const json& o = (*list_)[i];
    if (!o.is_object()) {
        Error(fmt::format("{}: entry {} of \"objects\"", doc_->file, i), "not a JSON object; skipped");
        // objects_ must stay parallel to list_, because byId_ and Pending store list positions.
        // The null keeps later positions right, and lookups test for it.
        objects_.push_back(nullptr);
        return;
    }
    std::string where = Where(i);
    std::string name = "GameObject";
    if (auto n = o.find("name"); n != o.end()) {
        if (n->is_string())
            name = n->get<std::string>();
        else
            Error(where, fmt::format("\"name\" must be a string, not {}", JsonKind(*n)));
    }
    auto* go = new GameObject(name, scene_);
    objects_.push_back(go);

    // nlohmann::json iterates its keys in sorted order, not in file order: "id" comes before
    // "parent", and "parent" before "transform". The object's own id is therefore already in byId_
    // when its parent is looked up.
    for (auto& [key, v] : o.items()) {
        if (key == "name" || key == "components") continue;
        if (key == "id") {
            if (!v.is_number_integer()) {
                Error(where, fmt::format("\"id\" must be an integer, not {}", JsonKind(v)));
            } else if (!byId_.emplace(v.get<long long>(), i).second) {
                Error(where, fmt::format("id {} is used twice; references reach the first object", v.dump()));
            }
        } else if (key == "tag") {
            if (v.is_string())
                go->SetTag(v.get<std::string>());
            else
                Error(where, fmt::format("\"tag\" must be a string, not {}", JsonKind(v)));
        } else if (key == "layer") {
            if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 31)
                go->SetLayer(v.get<int>());
            else
                Error(where, fmt::format("\"layer\" must be an integer 0..31, not {}", v.dump()));
        } else if (key == "active") {
            if (v.is_boolean())
                go->SetActive(v.get<bool>());
            else
                Error(where, fmt::format("\"active\" must be true or false, not {}", JsonKind(v)));
        } else if (key == "parent") {
            // Null and 0 both mean "no parent", so an object whose id is 0 cannot be used as a
            // parent.
            if (v.is_null() || (v.is_number_integer() && v.get<long long>() == 0)) continue;
            // Only objects created so far are in byId_, which rules out cycles in the hierarchy.
            // The own-index test below is needed because this object's id is already registered,
            // so naming itself would otherwise succeed.
            auto it = v.is_number_integer() ? byId_.find(v.get<long long>()) : byId_.end();
            if (it == byId_.end() || !objects_[it->second] || it->second == i)
                Error(where, fmt::format("parent {} is not an object listed before it; it stays at the root",
                                         v.dump()));
            else
                go->transform()->SetParent(objects_[it->second]->transform(), false);
        } else if (key == "transform") {
            if (!v.is_object()) {
                Error(where, "\"transform\" must be an object");
                continue;
            }
            Transform* t = go->transform();
            for (auto& [tk, tv] : v.items()) {
                if (tk == "position") {
                    // Starting from the current value means a rejected entry changes nothing: the
                    // setter runs only when ReadValue succeeds.
                    Vector3 p = t->LocalPosition();
                    if (ReadValue(&p, ValueTypeOf<Vector3>(), tv, where + ": transform.position"))
                        t->SetLocalPosition(p);
                } else if (tk == "rotation") {
                    Quaternion q = t->LocalRotation();
                    if (ReadValue(&q, ValueTypeOf<Quaternion>(), tv, where + ": transform.rotation"))
                        t->SetLocalRotation(q);
                } else if (tk == "scale") {
                    Vector3 s = t->LocalScale();
                    if (ReadValue(&s, ValueTypeOf<Vector3>(), tv, where + ": transform.scale"))
                        t->SetLocalScale(s);
                } else {
                    Error(where, fmt::format("unknown transform key \"{}\"", tk));
                }
            }
        } else {
            Error(where, fmt::format("unknown key \"{}\"", key));
        }
    }
    // Decided after the key loop, so an object whose "parent" was refused counts as a root as
    // well.
    if (!go->transform()->Parent()) roots_.push_back(go);

    auto comps = o.find("components");
    if (comps == o.end()) return;
    if (!comps->is_array()) {
        Error(where, "\"components\" must be a list");
        return;
    }
    for (const json& c : *comps) {
        auto type = c.is_object() ? c.find("type") : c.end();
        if (!c.is_object() || type == c.end() || !type->is_string()) {
            Error(where, "a component entry needs a \"type\" name; skipped");
            continue;
        }
        const std::string& typeName = type->get_ref<const std::string&>();
        const TypeInfo* ti = TypeRegistry::Find(typeName);
        // A type that is registered but is no component, or has no create function, is refused
        // just like an unknown name.
        if (!ti || !ti->isComponent || !ti->create) {
            Error(where, fmt::format("unknown component type '{}'; skipped", typeName));
            continue;
        }
        // Stays null when "fields" is absent or is not an object; the second case is reported with
        // the unknown keys below, and the component is still added with its defaults.
        const json* fields = nullptr;
        for (auto& [ck, cv] : c.items()) {
            if (ck == "type") continue;
            if (ck == "fields" && cv.is_object())
                fields = &cv;
            else
                Error(where, fmt::format("component {}: unknown key \"{}\"", typeName, ck));
        }
        std::unique_ptr<Component> comp = ti->create();
        // SetFields and the component lookups in ResolveTarget read this type info back from the
        // component, so it has to be set on each one created here.
        comp->SetTypeInfo(ti);
        Component* raw = go->AddComponentInstance(std::move(comp));
        // The pointer to the fields leads into the document's JSON, which doc_ keeps alive and
        // const until they are read. Components without fields are not queued and so cost no
        // budget.
        if (fields && !fields->empty()) pending_.push_back({raw, fields, i});
    }
}

// An unknown or unreadable field does not stop the ones after it. ReadValue has already reported
// its own failure, so its result is not needed here.
void SceneBuilder::SetFields(const Pending& p) {
    const TypeInfo* ti = p.component->type();
    std::string where;
    for (auto& [key, v] : p.fields->items()) {
        if (where.empty()) where = Where(p.object) + ": " + ti->name;
        const FieldInfo* f = ti->FindField(key);
        if (!f) {
            Error(where, fmt::format("unknown field '{}'", key));
            continue;
        }
        ReadValue(f->get(static_cast<void*>(p.component)), f->type, v, where + "." + key);
    }
}

// Writes through an untyped pointer: dst must point at an object of exactly the C++ type that
// t->kind names, or the casts below are undefined behaviour. False means that something was wrong
// and has been reported. Arrays, records and events can be partly filled even then.
bool SceneBuilder::ReadValue(void* dst, const ValueType* t, const json& v, const std::string& where) {
    // Lists and objects are named by kind only, so a large one does not flood the log; a simple
    // value is shown, as in: expected a number, got boolean true.
    auto wrong = [&](std::string_view expected) {
        Error(where, fmt::format("expected {}, got {} {}; the field keeps its default", expected, JsonKind(v),
                                 v.is_structured() ? std::string() : v.dump()));
        return false;
    };
    switch (t->kind) {
        case ValueKind::Bool:
            if (!v.is_boolean()) return wrong("true or false");
            *static_cast<bool*>(dst) = v.get<bool>();
            return true;
        case ValueKind::Int: {
            double d;
            if (v.is_number_integer()) {
                long long x = v.get<long long>();
                // Unsigned values are tested before the signed range check because the conversion
                // to long long can wrap: 18446744073709551615 becomes -1, which would pass as a
                // valid int.
                if (v.is_number_unsigned() &&
                    v.get<unsigned long long>() > static_cast<unsigned long long>(INT32_MAX))
                    return wrong("a 32-bit integer");
                if (x < INT32_MIN || x > INT32_MAX) return wrong("a 32-bit integer");
                *static_cast<int*>(dst) = static_cast<int>(x);
                return true;
            }
            // Accepts a whole number written as a float: 3.0 and 1e3 are read as 3 and 1000, while
            // 3.5 is refused.
            if (v.is_number_float() && ReadNumber(v, d) && std::floor(d) == d && d >= INT32_MIN &&
                d <= INT32_MAX) {
                *static_cast<int*>(dst) = static_cast<int>(d);
                return true;
            }
            return wrong("an integer");
        }
        case ValueKind::Float: {
            double d;
            if (!ReadNumber(v, d)) return wrong("a number");
            *static_cast<float*>(dst) = static_cast<float>(d);
            return true;
        }
        case ValueKind::Double: {
            double d;
            if (!ReadNumber(v, d)) return wrong("a number");
            *static_cast<double*>(dst) = d;
            return true;
        }
        case ValueKind::String:
            if (!v.is_string()) return wrong("a string");
            *static_cast<std::string*>(dst) = v.get<std::string>();
            return true;
        case ValueKind::Vector2: {
            float f[2];
            if (!ReadFloats(v, f, 2, 2)) return wrong("[x, y]");
            *static_cast<Vector2*>(dst) = Vector2(f[0], f[1]);
            return true;
        }
        case ValueKind::Vector3: {
            float f[3];
            if (!ReadFloats(v, f, 3, 3)) return wrong("[x, y, z]");
            *static_cast<Vector3*>(dst) = Vector3(f[0], f[1], f[2]);
            return true;
        }
        case ValueKind::Vector4: {
            float f[4];
            if (!ReadFloats(v, f, 4, 4)) return wrong("[x, y, z, w]");
            *static_cast<Vector4*>(dst) = Vector4(f[0], f[1], f[2], f[3]);
            return true;
        }
        case ValueKind::Quaternion: {
            float f[4];
            // The Euler form counts only when "euler" is the sole key; an object with more keys
            // falls through to the four-number form and is refused there.
            if (v.is_object() && v.size() == 1 && v.contains("euler")) {
                if (!ReadFloats(v["euler"], f, 3, 3)) return wrong("{\"euler\": [x, y, z]}");
                *static_cast<Quaternion*>(dst) = Quat::Euler(Vector3(f[0], f[1], f[2]));
                return true;
            }
            if (!ReadFloats(v, f, 4, 4)) return wrong("[x, y, z, w] or {\"euler\": [x, y, z]}");
            *static_cast<Quaternion*>(dst) = Quaternion(f[3], f[0], f[1], f[2]);
            return true;
        }
        case ValueKind::Color: {
            // Alpha is preset to 1, and a three-number list leaves it so: [1, 0.5, 0] gives (1,
            // 0.5, 0, 1).
            float f[4] = {0, 0, 0, 1};
            if (!ReadFloats(v, f, 3, 4)) return wrong("[r, g, b] or [r, g, b, a]");
            *static_cast<Color*>(dst) = Color(f[0], f[1], f[2], f[3]);
            return true;
        }
        case ValueKind::Enum: {
            int x = 0;
            if (v.is_string()) {
                if (!t->enumInfo || !t->enumInfo->ValueOf(v.get_ref<const std::string&>(), x))
                    return wrong(fmt::format("a name of enum {}", t->enumInfo ? t->enumInfo->name : "?"));
            } else if (v.is_number_integer() && v.get<long long>() >= INT32_MIN &&
                       v.get<long long>() <= INT32_MAX) {
                // A number is stored without being looked up among the enum's names, unlike a
                // string, which must match one.
                x = v.get<int>();
            } else {
                return wrong("an enum name or number");
            }
            t->enumSet(dst, x);
            return true;
        }
        case ValueKind::Array: {
            if (!v.is_array()) return wrong("a list");
            // The array takes the length of the list before any element is read, so old elements
            // beyond it are gone, and a bad element leaves its slot as the resize made it.
            t->arrayResize(dst, v.size());
            bool ok = true;
            for (size_t i = 0; i < v.size(); ++i)
                ok &= ReadValue(t->arrayAt(dst, i), t->element, v[i], fmt::format("{}[{}]", where, i));
            return ok;
        }
        case ValueKind::Record: {
            if (!v.is_object()) return wrong(fmt::format("a {} record", t->record->name));
            // Keys missing from the JSON leave their fields untouched, and one bad key does not
            // keep the others from being read.
            bool ok = true;
            for (auto& [key, fv] : v.items()) {
                const FieldInfo* f = t->record->FindField(key);
                if (!f) {
                    Error(where, fmt::format("unknown field '{}' of {}", key, t->record->name));
                    ok = false;
                    continue;
                }
                ok &= ReadValue(f->get(dst), f->type, fv, where + "." + key);
            }
            return ok;
        }
        case ValueKind::Ref:
            return ReadRef(*static_cast<RefBase*>(dst), t, v, where);
        case ValueKind::Event:
            return ReadEvent(*static_cast<EventBinding*>(dst), v, where);
    }
    return false;
}

Object* SceneBuilder::ResolveTarget(const json& v, const ValueType* type, const std::string& where,
                                    bool& ok) {
    // ok tells the two null results apart: true with null is a deliberate empty reference, false
    // with null is a failure already reported. It is set to false below so that each early return
    // counts as a failure.
    ok = true;
    if (v.is_null()) return nullptr;
    ok = false;
    if (!v.is_object()) {
        Error(where,
              fmt::format(
                  "expected a reference ({{\"ref\": id}}, {{\"asset\": path}}, {{\"template\": path}} or "
                  "null), got {}",
                  JsonKind(v)));
        return nullptr;
    }
    GameObject* go = nullptr;
    Object* result = nullptr;
    // When several of these keys are present the first one found wins, in the order ref, asset,
    // template.
    if (auto r = v.find("ref"); r != v.end()) {
        auto it = r->is_number_integer() ? byId_.find(r->get<long long>()) : byId_.end();
        if (it == byId_.end() || !objects_[it->second]) {
            Error(where, fmt::format("dangling reference: no object with id {} in the file", r->dump()));
            return nullptr;
        }
        go = objects_[it->second];
    } else if (auto a = v.find("asset"); a != v.end()) {
        if (!a->is_string()) {
            Error(where, "\"asset\" must be a path");
            return nullptr;
        }
        const std::string& path = a->get_ref<const std::string&>();
        std::string why;
        result = Assets::Load(path, &why);
        if (!result) {
            Missing("asset", path, where, why);
            return nullptr;
        }
    } else if (auto tp = v.find("template"); tp != v.end()) {
        if (!tp->is_string()) {
            Error(where, "\"template\" must be a path");
            return nullptr;
        }
        const std::string& path = tp->get_ref<const std::string&>();
        std::string why;
        go = TemplateLibrary::Load(path, &why, doc_.get());
        if (!go) {
            Missing("template", path, where, why);
            return nullptr;
        }
    } else {
        Error(where, "a reference needs \"ref\", \"asset\" or \"template\"");
        return nullptr;
    }
    // Only a "ref" or "template" gives an object to pick a component from; beside "asset" a
    // "component" key is not looked at.
    if (go) {
        auto comp = v.find("component");
        if (comp != v.end()) {
            if (!comp->is_string()) {
                Error(where, "\"component\" must be a type name");
                return nullptr;
            }
            const std::string& cname = comp->get_ref<const std::string&>();
            int index = 0;
            // index picks among several matching components and starts at 0. It counts down only
            // on a match, since the type tests come first in the condition: with index 1 the first
            // match sees 1 and lowers it to 0, and the second is taken. Derived types match too,
            // through IsA.
            if (auto ix = v.find("index"); ix != v.end() && ix->is_number_integer()) index = ix->get<int>();
            if (cname == "Transform") {
                result = go->transform();
            } else {
                const TypeInfo* ct = TypeRegistry::Find(cname);
                if (!ct || !ct->isComponent) {
                    Error(where, fmt::format("unknown component type '{}' in a reference", cname));
                    return nullptr;
                }
                for (auto& c : go->Components())
                    if (c->type() && c->type()->IsA(ct) && index-- == 0) {
                        result = c.get();
                        break;
                    }
                if (!result) {
                    Error(where, fmt::format("object '{}' has no {} component", go->Name(), cname));
                    return nullptr;
                }
            }
        } else if (type && type->refAccepts && !type->refAccepts(go)) {
            // {"ref": id} into a component reference: the object's first fitting component.
            for (auto& c : go->Components())
                if (type->refAccepts(c.get())) {
                    result = c.get();
                    break;
                }
            if (!result) {
                Error(where, fmt::format("object '{}' has no component that fits {}", go->Name(),
                                         RefTypeName(type)));
                return nullptr;
            }
        } else {
            // The object itself is the target when the field accepts it, or when no type was
            // passed, as for event targets and arguments.
            result = go;
        }
    }
    ok = true;
    return result;
}

bool SceneBuilder::ReadRef(RefBase& dst, const ValueType* type, const json& v, const std::string& where) {
    bool ok;
    Object* o = ResolveTarget(v, type, where, ok);
    if (!ok) return false;
    // ResolveTarget does not check assets or explicitly named components against the field's type,
    // so it is done here before dst changes. Null skips the test and empties the reference.
    if (o && type->refAccepts && !type->refAccepts(o)) {
        Error(where, fmt::format("'{}' ({}) does not fit {}", o->Name(), KindOf(o), RefTypeName(type)));
        return false;
    }
    dst.Set(o);
    return true;
}

bool SceneBuilder::ReadEvent(EventBinding& dst, const json& v, const std::string& where) {
    if (!v.is_array()) {
        Error(where,
              fmt::format("expected a list of {{\"target\", \"method\", \"arg\"}}, got {}", JsonKind(v)));
        return false;
    }
    // The list in the file replaces the existing calls rather than adding to them. A value that is
    // no list has returned above and leaves them alone.
    dst.calls.clear();
    bool allOk = true;
    for (size_t i = 0; i < v.size(); ++i) {
        const json& e = v[i];
        std::string w = fmt::format("{}[{}]", where, i);
        auto m = e.is_object() ? e.find("method") : e.end();
        if (!e.is_object() || m == e.end() || !m->is_string()) {
            Error(w, "an event entry needs a \"method\" name; skipped");
            allOk = false;
            continue;
        }
        PersistentCall call;
        call.method = m->get<std::string>();
        bool ok = true;
        if (auto t = e.find("target"); t != e.end())
            call.target.Set(ResolveTarget(*t, nullptr, w + ".target", ok));
        // A failed target drops the whole entry; an absent or null one is accepted and leaves the
        // call without a target.
        if (!ok) {
            allOk = false;
            continue;
        }
        // The method name is checked now only if the target is neither null nor a GameObject; in
        // those two cases the call is kept with its name unchecked.
        if (Object* target = call.target.GetObject(); target && !dynamic_cast<GameObject*>(target)) {
            if (!target->type() || !target->type()->FindMethod(call.method)) {
                Error(w, fmt::format("{} has no method '{}'; skipped", target->TypeName(), call.method));
                allOk = false;
                continue;
            }
        }
        // The JSON type picks the argument kind: 1 is passed as Int, 1.0 as Float. A missing or
        // null "arg" leaves the call's own defaults in place.
        if (auto a = e.find("arg"); a != e.end() && !a->is_null()) {
            if (a->is_boolean())
                call.argKind = ArgKind::Bool, call.arg = a->get<bool>();
            else if (a->is_number_integer())
                call.argKind = ArgKind::Int, call.arg = a->get<int>();
            else if (a->is_number_float())
                call.argKind = ArgKind::Float, call.arg = a->get<float>();
            else if (a->is_string())
                call.argKind = ArgKind::String, call.arg = a->get<std::string>();
            else {
                bool aok;
                // What is left is a list or an object. An object is resolved as a reference, and a
                // list is reported there as an error.
                Object* o = ResolveTarget(*a, nullptr, w + ".arg", aok);
                if (!aok) {
                    allOk = false;
                    continue;
                }
                call.argKind = ArgKind::Object;
                call.arg = RefBase(o);
            }
        }
        // Unknown keys are reported, but the call is kept and the result stays unaffected.
        for (auto& k : e.items())
            if (k.key() != "method" && k.key() != "target" && k.key() != "arg")
                Error(w, fmt::format("unknown key \"{}\"", k.key()));
        dst.calls.push_back(std::move(call));
    }
    return allOk;
}

}  // namespace ew
