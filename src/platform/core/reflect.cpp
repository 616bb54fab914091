/*
 * Holds the registry's data and the work done through it at run time: lookups by name or C++ type,
 * calls by method name, and walks over a component's fields. An event goes from
 * EventBinding::Invoke to SendMessage for a game object, or straight to TypeRegistry::Call for
 * another object; Call finds the method along the base chain and hands it the argument.
 * RegisterCoreTypes puts in the base entries that other component types link to, so it has to run
 * before those are registered.
 */
#include "platform/core/reflect.h"

#include <memory>
#include <mutex>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ew {

namespace {
// owned keeps each TypeInfo at a fixed heap address, which the other containers and the base links
// point to. Entries are not removed, so those pointers last until the program's statics are
// destroyed.
struct RegistryData {
    std::vector<std::unique_ptr<TypeInfo>> owned;
    std::vector<const TypeInfo*> all;
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};
RegistryData& Data() {
    // Built on first use, so a registration made while other statics are being set up still finds
    // it ready.
    static RegistryData d;
    return d;
}
}  // namespace

const std::string* EnumInfo::NameOf(int v) const {
    for (auto& [n, x] : values)
        if (x == v) return &n;
    return nullptr;
}
bool EnumInfo::ValueOf(std::string_view n, int& out) const {
    for (auto& [key, x] : values)
        if (key == n) {
            out = x;
            return true;
        }
    return false;
}

// Searches the class itself before its bases, so a field listed again under the same name hides
// the base's one. The result points into a fields vector and goes stale if that vector grows.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}
const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& m : t->methods)
            if (m.name == n) return &m;
    return nullptr;
}
// Collects the chain from derived to base, then walks it backwards. A name listed in both a base
// and a derived class appears twice, the derived one later.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& f : (*it)->fields) out.push_back(&f);
    return out;
}
bool TypeInfo::IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == other) return true;
    return false;
}

TypeInfo& TypeRegistry::NewType(std::string_view name, std::type_index t) {
    auto& d = Data();
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->cpptype = t;
    TypeInfo* raw = info.get();
    d.owned.push_back(std::move(info));
    d.all.push_back(raw);
    // emplace keeps the first entry of a repeated name, so Find by name returns the older type;
    // the new one can still be found by its C++ type.
    if (!d.byName.emplace(raw->name, raw).second)
        Debug::LogError("TypeRegistry: the type name '{}' is registered twice", raw->name);
    d.byType[t] = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& d = Data();
    auto it = d.byName.find(std::string(name));
    return it == d.byName.end() ? nullptr : it->second;
}
const TypeInfo* TypeRegistry::Find(std::type_index t) {
    auto& d = Data();
    auto it = d.byType.find(t);
    return it == d.byType.end() ? nullptr : it->second;
}
const std::vector<const TypeInfo*>& TypeRegistry::All() {
    return Data().all;
}

Component* TypeRegistry::AddComponentByName(GameObject* go, std::string_view typeName) {
    const TypeInfo* t = Find(typeName);
    // A known type can still have no create, such as the core types or an abstract class, and is
    // refused the same way.
    if (!t || !t->create) {
        Debug::LogError("AddComponent: unknown component type '{}' on '{}'", typeName, go ? go->Name() : "?");
        return nullptr;
    }
    auto c = t->create();
    c->SetTypeInfo(t);
    return go->AddComponentInstance(std::move(c));
}

bool TypeRegistry::Call(Object* self, std::string_view method, const ArgValue& arg) {
    if (!self || !self->type()) return false;
    const MethodInfo* m = self->type()->FindMethod(method);
    if (!m) return false;
    void* p = self;
    // The accessors made by TypeBuilder cast the void* back to Component*, so the pointer has to
    // be converted to that exact base first.
    if (self->type()->isComponent) p = static_cast<Component*>(self);
    m->call(p, arg);
    return true;
}

void SendMessage(GameObject* go, std::string_view method, const ArgValue& arg) {
    if (!go) return;
    // Components added by a handler are not called in this round.
    size_t n = go->Components().size();
    // The size is read again each turn because a handler may shrink the list.
    for (size_t i = 0; i < n && i < go->Components().size(); ++i) {
        Component* c = go->Components()[i].get();
        if (!c->IsDestroyed()) TypeRegistry::Call(c, method, arg);
    }
}

void TypeRegistry::VisitRefs(void* value, const ValueType* type, const std::function<void(RefBase&)>& fn) {
    switch (type->kind) {
        case ValueKind::Ref:
            fn(*static_cast<RefBase*>(value));
            break;
        case ValueKind::Array: {
            if (!type->element) break;
            // An array whose elements cannot hold a reference is left at once instead of being
            // walked item by item.
            auto k = type->element->kind;
            if (k != ValueKind::Ref && k != ValueKind::Array && k != ValueKind::Record &&
                k != ValueKind::Event)
                break;
            size_t n = type->arraySize(value);
            for (size_t i = 0; i < n; ++i) VisitRefs(type->arrayAt(value, i), type->element, fn);
            break;
        }
        case ValueKind::Record:
            for (const FieldInfo* f : type->record->AllFields()) VisitRefs(f->get(value), f->type, fn);
            break;
        case ValueKind::Event:
            for (auto& call : static_cast<EventBinding*>(value)->calls) {
                fn(call.target);
                if (auto* r = std::get_if<RefBase>(&call.arg)) fn(*r);
            }
            break;
        default:
            break;
    }
}

void TypeRegistry::VisitRefs(Component* c, const std::function<void(RefBase&)>& fn) {
    if (!c || !c->type()) return;
    for (const FieldInfo* f : c->type()->AllFields()) VisitRefs(f->get(static_cast<void*>(c)), f->type, fn);
}

void TypeRegistry::CopyFields(const Component* src, Component* dst) {
    const TypeInfo* t = src->type();
    if (!t) return;
    dst->SetTypeInfo(t);
    // The getters take a non-const pointer, hence the cast; src is only read.
    auto* s = const_cast<Component*>(src);
    for (const FieldInfo* f : t->AllFields())
        f->type->copy(f->get(static_cast<void*>(dst)), f->get(static_cast<void*>(s)));
}

// ---- arguments ----

bool ArgToBool(const ArgValue& a) {
    if (auto* b = std::get_if<bool>(&a)) return *b;
    if (auto* i = std::get_if<int>(&a)) return *i != 0;
    if (auto* f = std::get_if<float>(&a)) return *f != 0;
    return false;
}
int ArgToInt(const ArgValue& a) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    // Drops the fraction toward zero: 2.9 becomes 2 and -2.9 becomes -2.
    if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
    if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
    return 0;
}
float ArgToFloat(const ArgValue& a) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    if (auto* b = std::get_if<bool>(&a)) return *b ? 1.0f : 0.0f;
    return 0;
}
std::string ArgToString(const ArgValue& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    return {};
}
Object* ArgToObject(const ArgValue& a) {
    if (auto* r = std::get_if<RefBase>(&a)) return r->GetObject();
    return nullptr;
}

void EventBinding::Invoke(const ArgValue& dynamicArg) const {
    for (const PersistentCall& c : calls) {
        Object* target = c.target.GetObject();
        if (!target) continue;
        const ArgValue& arg = c.argKind == ArgKind::None ? dynamicArg : c.arg;
        if (auto* go = dynamic_cast<GameObject*>(target)) {
            // A game object passes the call to its components and gives no warning when none has
            // the method; only a direct target does.
            SendMessage(go, c.method, arg);
        } else if (!TypeRegistry::Call(target, c.method, arg)) {
            Debug::LogWarning("Event: '{}' has no method '{}'", target->Name(), c.method);
        }
    }
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i](dynamicArg);
}

// ---- core types ----

void Behaviour::ReflectBase(TypeBuilder<Behaviour>& t) {
    t.Field("enabled", &Behaviour::enabled_);
}

void RegisterCoreTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        TypeRegistry::NewType("GameObject", std::type_index(typeid(GameObject)));
        // Component comes before the entries that link to it. The reference survives the later
        // NewType calls because each TypeInfo has its own heap block.
        TypeInfo& comp = TypeRegistry::NewType("Component", std::type_index(typeid(Component)));
        comp.isComponent = true;
        TypeInfo& tr = TypeRegistry::NewType("Transform", std::type_index(typeid(Transform)));
        tr.isComponent = true;
        tr.base = &comp;
        TypeInfo& beh = TypeRegistry::NewType("Behaviour", std::type_index(typeid(Behaviour)));
        beh.isComponent = true;
        beh.base = &comp;
        TypeBuilder<Behaviour> b(beh);
        Behaviour::ReflectBase(b);
    });
}

}  // namespace ew
