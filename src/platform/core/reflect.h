/*
 * Turns C++ members into run-time descriptions that code can use without knowing the class.
 * Register makes a TypeInfo and passes it in a TypeBuilder to the class's Reflect; Field and
 * Method then add accessors that take a void*, and Field asks ValueTypeOf for a description of the
 * member's type, which in turn describes array elements and nested records. The void* must hold a
 * Component* for component types and the record's own address for records, since the accessors
 * cast it back without a check. A base class has to be registered before the classes that link to
 * it.
 */
#pragma once
// The type registry: each registered class names its fields and its callable methods once,
// beside the class, in a static Reflect(TypeBuilder<T>&). Scene files, Instantiate, button
// bindings, SendMessage and Invoke all work through it.
//
//   static void Reflect(TypeBuilder<FuelSystem>& t) {
//       t.Field("current", &FuelSystem::current)
//        .Field("PanelKontrol", &FuelSystem::PanelKontrol)
//        .Method("resetFuel", &FuelSystem::resetFuel);
//   }
//   TypeRegistry::Register<FuelSystem>("FuelSystem");   // in register_<subsystem>.cpp
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace ew {

class GameObject;

// GCC's -Wshadow takes the scoped names below for the math aliases they are named after.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class ValueKind {
    Bool,
    Int,
    Float,
    Double,
    String,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    Enum,
    // Values of this kind and the ones below can hold references. A new kind that can do so needs
    // its own case in VisitRefs, whose default skips it, and a place in the check on array
    // elements there.
    Array,
    Record,
    Ref,
    Event
};
#pragma GCC diagnostic pop

// The names and numbers of one enum, searched in list order: when two names share a number, NameOf
// gives the first, while ValueOf accepts both. ValueOf leaves `out` untouched when the name is
// unknown.
struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const std::string* NameOf(int v) const;
    bool ValueOf(std::string_view n, int& out) const;
};

struct TypeInfo;

// Describes one C++ type through plain function pointers. copy is set for every kind; the groups
// below are filled only for their own kind and stay null otherwise, so check `kind` before calling
// through them.
struct ValueType {
    ValueKind kind;
    std::string name;                          // for messages: "float", "Array<Vector3>", "Ref<Transform>"
    void (*copy)(void* dst, const void* src);  // plain assignment
    // Enums
    const EnumInfo* enumInfo = nullptr;
    // Enums are read and written as int whatever their underlying type, so callers need not know
    // its size.
    int (*enumGet)(const void*) = nullptr;
    void (*enumSet)(void*, int) = nullptr;
    // Arrays (std::vector<E>)
    const ValueType* element = nullptr;
    size_t (*arraySize)(const void*) = nullptr;
    void (*arrayResize)(void*, size_t) = nullptr;
    // The address points into the vector's storage and is no longer valid once arrayResize has
    // moved or removed that element.
    void* (*arrayAt)(void*, size_t) = nullptr;
    // Records (plain structs with their own Reflect)
    const TypeInfo* record = nullptr;
    // Refs: does this object fit the handle's declared type?
    bool (*refAccepts)(const Object*) = nullptr;
    const std::type_info* refTarget = nullptr;
};

// A call argument: none, bool, int, float, string or an object.
using ArgValue = std::variant<std::monostate, bool, int, float, std::string, RefBase>;
// The argument type a method declares, or the kind of argument stored with a call. It does not
// limit what may be passed: the ArgTo functions convert whatever the ArgValue holds.
enum class ArgKind { None, Bool, Int, Float, String, Object };

// `type` points to the static description made by ValueTypeOf, shared by all fields of the same
// C++ type, so a FieldInfo does not own it.
struct FieldInfo {
    std::string name;
    const ValueType* type;
    std::function<void*(void*)> get;  // self: Component* for component types, the record for records
};

struct MethodInfo {
    std::string name;
    ArgKind arg;
    std::function<void(void* self, const ArgValue&)> call;
};

// One registered class. Lookups follow `base` up to null, so a missing link hides the base's
// fields and methods and makes IsA fail for it. `create` stays empty for records and for
// components that are abstract or cannot be default constructed; test it before calling.
struct TypeInfo {
    std::string name;
    std::type_index cpptype{typeid(void)};
    const TypeInfo* base = nullptr;
    bool isComponent = false;
    bool isRecord = false;
    std::function<std::unique_ptr<Component>()> create;  // components only
    std::vector<FieldInfo> fields;                       // own fields; see AllFields
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
    std::vector<const FieldInfo*> AllFields() const;  // base fields first
    bool IsA(const TypeInfo* other) const;
};

// One entry of an event binding, as buttons, sliders and triggers store them in scene data.
struct PersistentCall {
    RefBase target;  // a game object (every component that has the method) or one component
    std::string method;
    ArgKind argKind = ArgKind::None;  // None: the event's own argument, if any, is passed
    ArgValue arg;
};

// Holds two kinds of receivers: `calls`, which are data and are copied with the binding, and
// listeners, which are code added at run time and belong to this one instance.
class EventBinding {
public:
    std::vector<PersistentCall> calls;
    // Adds a stored call of `method` on `target` (scene data and the content builder bind this way).
    void AddCall(const Object* target, std::string method, ArgValue arg = {}) {
        PersistentCall c;
        c.target.Set(target);
        c.method = std::move(method);
        if (std::holds_alternative<float>(arg)) c.argKind = ArgKind::Float;
        c.arg = std::move(arg);
        calls.push_back(std::move(c));
    }
    void Invoke(const ArgValue& dynamicArg = {}) const;
    void AddListener(std::function<void(const ArgValue&)> f) { listeners_.push_back(std::move(f)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

private:
    std::vector<std::function<void(const ArgValue&)>>
        listeners_;  // run-time only, never copied by Instantiate
public:
    EventBinding() = default;
    EventBinding(const EventBinding& o) : calls(o.calls) {}
    // Replaces the stored calls but keeps the listeners this binding already has. CopyValue uses
    // this operator, so CopyFields leaves the listeners of the destination alone too.
    EventBinding& operator=(const EventBinding& o) {
        calls = o.calls;
        return *this;
    }
};

template <class T>
class TypeBuilder;

// Has only static members; the entries themselves live in one function-local static in the source
// file. Find by name and Find by C++ type both return null for an unregistered type.
class TypeRegistry {
public:
    template <class T>
    static TypeInfo& Register(std::string_view name);
    template <class E>
    static void RegisterEnum(std::string_view name, std::vector<std::pair<std::string, int>> values);

    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index t);
    template <class T>
    static const TypeInfo* Get() {
        return Find(std::type_index(typeid(T)));
    }
    static const std::vector<const TypeInfo*>& All();

    // Creates a registered component type by name on `go` (null and an error if unknown).
    static Component* AddComponentByName(GameObject* go, std::string_view typeName);

    // Calls a registered method on one object; false when it has no such method.
    static bool Call(Object* self, std::string_view method, const ArgValue& arg = {});

    // Visits every Ref inside a value (arrays, records and event bindings included).
    static void VisitRefs(void* value, const ValueType* type, const std::function<void(RefBase&)>& fn);
    static void VisitRefs(Component* c, const std::function<void(RefBase&)>& fn);
    // Copies every registered field of `src` into `dst` (same type).
    static void CopyFields(const Component* src, Component* dst);

    // One static EnumInfo for each enum type. A field's ValueType keeps its address, so the names
    // may be registered after the fields that use the enum; until then lookups find nothing.
    template <class E>
    static EnumInfo& EnumOf() {
        static EnumInfo info;
        return info;
    }
    template <class R>
    static const TypeInfo* EnsureRecord();

    // Adds an entry without looking whether the C++ type already has one; Register makes that
    // check first.
    static TypeInfo& NewType(std::string_view name, std::type_index t);
};

void SendMessage(GameObject* go, std::string_view method, const ArgValue& arg = {});

// ---- value types of C++ types ----

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {};

// Uses the type's own assignment operator, so whatever that operator leaves out is also left out
// by CopyFields. Both pointers must point to a constructed T.
template <class T>
void CopyValue(void* d, const void* s) {
    *static_cast<T*>(d) = *static_cast<const T*>(s);
}

template <class T>
const ValueType* ValueTypeOf();

template <class T>
ValueType MakeValueType() {
    // Bool only fills the slot until a branch below sets the real kind. The exact types must be
    // tested before the final else, or a class such as Vector3 or EventBinding would be taken for
    // a record.
    ValueType v{ValueKind::Bool, "", &CopyValue<T>};
    if constexpr (std::is_same_v<T, bool>) {
        v.kind = ValueKind::Bool, v.name = "bool";
    } else if constexpr (std::is_enum_v<T>) {
        v.kind = ValueKind::Enum;
        v.enumInfo = &TypeRegistry::EnumOf<T>();
        v.name = "enum";
        v.enumGet = [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); };
        v.enumSet = [](void* p, int x) { *static_cast<T*>(p) = static_cast<T>(x); };
    } else if constexpr (std::is_same_v<T, int>) {
        v.kind = ValueKind::Int, v.name = "int";
    } else if constexpr (std::is_same_v<T, float>) {
        v.kind = ValueKind::Float, v.name = "float";
    } else if constexpr (std::is_same_v<T, double>) {
        v.kind = ValueKind::Double, v.name = "double";
    } else if constexpr (std::is_same_v<T, std::string>) {
        v.kind = ValueKind::String, v.name = "string";
    } else if constexpr (std::is_same_v<T, Vector2>) {
        v.kind = ValueKind::Vector2, v.name = "Vector2";
    } else if constexpr (std::is_same_v<T, Vector3>) {
        v.kind = ValueKind::Vector3, v.name = "Vector3";
    } else if constexpr (std::is_same_v<T, Vector4>) {
        v.kind = ValueKind::Vector4, v.name = "Vector4";
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        v.kind = ValueKind::Quaternion, v.name = "Quaternion";
    } else if constexpr (std::is_same_v<T, Color>) {
        v.kind = ValueKind::Color, v.name = "Color";
    } else if constexpr (std::is_same_v<T, EventBinding>) {
        v.kind = ValueKind::Event, v.name = "Event";
    } else if constexpr (IsRef<T>::value) {
        using U = typename T::element_type;
        v.kind = ValueKind::Ref;
        v.name = std::string("Ref<") + typeid(U).name() + ">";
        v.refTarget = &typeid(U);
        // Null fits any handle. Otherwise the run-time class decides, so an object of a class
        // derived from U fits as well.
        v.refAccepts = [](const Object* o) { return o == nullptr || dynamic_cast<const U*>(o) != nullptr; };
    } else if constexpr (IsVector<T>::value) {
        using E = typename T::value_type;
        v.kind = ValueKind::Array;
        // Describes the element type first, so nesting works: std::vector<std::vector<int>> gets
        // the name "Array<Array<int>>".
        v.element = ValueTypeOf<E>();
        v.name = "Array<" + v.element->name + ">";
        v.arraySize = [](const void* p) { return static_cast<const T*>(p)->size(); };
        v.arrayResize = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
        // Needs elements with an address of their own, which std::vector<bool> does not have, so
        // it cannot be a field.
        v.arrayAt = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
    } else {
        static_assert(std::is_class_v<T>, "unsupported field type");
        v.kind = ValueKind::Record;
        // Registers the struct on first use, so a record used as a field needs no Register call of
        // its own.
        v.record = TypeRegistry::EnsureRecord<T>();
        v.name = v.record->name;
    }
    return v;
}

// The static is built once per type on the first call and keeps its address for the rest of the
// program, which lets FieldInfo and ValueType store bare pointers to it.
template <class T>
const ValueType* ValueTypeOf() {
    static const ValueType v = MakeValueType<T>();
    return &v;
}

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    TypeInfo& info() { return info_; }

    // Links T to a registered base. Reflect runs after Register has set Behaviour as the default
    // base, so this replaces that link: for T derived from B derived from Behaviour, without it
    // the chain would skip B and its fields. B must already be registered, because Get returns
    // null otherwise.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.base = TypeRegistry::Get<B>();
        return *this;
    }

    template <class M, class C>
    TypeBuilder& Field(std::string name, M C::*member) {
        // C may be a base of T, so a class can list members it inherits as its own.
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        FieldInfo f{std::move(name), ValueTypeOf<M>(), {}};
        if constexpr (std::is_base_of_v<Component, T>) {
            f.get = [member](void* self) -> void* {
                // Goes back through the same steps the pointer came by: void* to Component*, down
                // to T, then up to C, where the member lives. Casting the void* straight to T
                // could give a wrong address when Component is not at the start of T.
                return &(static_cast<C*>(static_cast<T*>(static_cast<Component*>(self)))->*member);
            };
        } else {
            f.get = [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // The passed argument is dropped, so such a method can also be bound to an event that sends a
    // value.
    template <class C>
    TypeBuilder& Method(std::string name, void (C::*m)()) {
        return AddMethod(std::move(name), ArgKind::None,
                         [m](T* self, const ArgValue&) { (static_cast<C*>(self)->*m)(); });
    }
    // Takes the kind from the parameter without its const and reference, so `const std::string&`
    // counts as a string. The wrapper converts the argument on every call; text for a
    // std::string_view parameter lives in a temporary that ends with the call, so the method must
    // not keep the view.
    template <class C, class A>
    TypeBuilder& Method(std::string name, void (C::*m)(A)) {
        using D = std::remove_cvref_t<A>;
        ArgKind k;
        if constexpr (std::is_same_v<D, bool>)
            k = ArgKind::Bool;
        else if constexpr (std::is_same_v<D, int>)
            k = ArgKind::Int;
        else if constexpr (std::is_same_v<D, float>)
            k = ArgKind::Float;
        else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
            k = ArgKind::String;
        else
            k = ArgKind::Object;
        return AddMethod(std::move(name), k, [m](T* self, const ArgValue& a) {
            C* c = static_cast<C*>(self);
            if constexpr (std::is_same_v<D, bool>)
                (c->*m)(ArgAsBool(a));
            else if constexpr (std::is_same_v<D, int>)
                (c->*m)(ArgAsInt(a));
            else if constexpr (std::is_same_v<D, float>)
                (c->*m)(ArgAsFloat(a));
            else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
                (c->*m)(ArgAsString(a));
            else {
                // The method gets null when the argument holds no object or one of another class,
                // so it has to accept null.
                static_assert(std::is_pointer_v<D>, "object arguments are pointers");
                using P = std::remove_pointer_t<D>;
                (c->*m)(dynamic_cast<P*>(ArgAsObject(a)));
            }
        });
    }

    static bool ArgAsBool(const ArgValue& a);
    static int ArgAsInt(const ArgValue& a);
    static float ArgAsFloat(const ArgValue& a);
    static std::string ArgAsString(const ArgValue& a);
    static Object* ArgAsObject(const ArgValue& a);

private:
    // Wraps the typed call in one that takes a void*, under the same rule as Field: a Component*
    // for components, a T* for other types.
    TypeBuilder& AddMethod(std::string name, ArgKind k, std::function<void(T*, const ArgValue&)> f) {
        MethodInfo mi{std::move(name), k, {}};
        if constexpr (std::is_base_of_v<Component, T>) {
            mi.call = [f = std::move(f)](void* self, const ArgValue& a) {
                f(static_cast<T*>(static_cast<Component*>(self)), a);
            };
        } else {
            mi.call = [f = std::move(f)](void* self, const ArgValue& a) { f(static_cast<T*>(self), a); };
        }
        info_.methods.push_back(std::move(mi));
        return *this;
    }
    TypeInfo& info_;
};

bool ArgToBool(const ArgValue& a);
int ArgToInt(const ArgValue& a);
float ArgToFloat(const ArgValue& a);
std::string ArgToString(const ArgValue& a);
Object* ArgToObject(const ArgValue& a);
template <class T>
bool TypeBuilder<T>::ArgAsBool(const ArgValue& a) {
    return ArgToBool(a);
}
template <class T>
int TypeBuilder<T>::ArgAsInt(const ArgValue& a) {
    return ArgToInt(a);
}
template <class T>
float TypeBuilder<T>::ArgAsFloat(const ArgValue& a) {
    return ArgToFloat(a);
}
template <class T>
std::string TypeBuilder<T>::ArgAsString(const ArgValue& a) {
    return ArgToString(a);
}
template <class T>
Object* TypeBuilder<T>::ArgAsObject(const ArgValue& a) {
    return ArgToObject(a);
}

template <class T, class = void>
struct HasReflect : std::false_type {};
// Chosen only when T::Reflect accepts a TypeBuilder<T>&. A Reflect inherited from a base takes
// that base's builder and does not match, so a derived class without its own is registered with no
// fields rather than with the base's listed twice.
template <class T>
struct HasReflect<T, std::void_t<decltype(T::Reflect(std::declval<TypeBuilder<T>&>()))>> : std::true_type {};

template <class T>
TypeInfo& TypeRegistry::Register(std::string_view name) {
    // A C++ type is registered once; a later call returns the first entry and ignores the new
    // name.
    if (const TypeInfo* existing = Find(std::type_index(typeid(T)))) return const_cast<TypeInfo&>(*existing);
    TypeInfo& info = NewType(name, std::type_index(typeid(T)));
    if constexpr (std::is_base_of_v<Component, T>) {
        info.isComponent = true;
        if constexpr (std::is_base_of_v<Behaviour, T> && !std::is_same_v<Behaviour, T>)
            info.base = Find(std::type_index(typeid(Behaviour)));
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info.create = []() -> std::unique_ptr<Component> {
                auto c = std::make_unique<T>();
                // The exact class is known only here, so the mask is stored at creation; later
                // code sees just a Component.
                if constexpr (std::is_base_of_v<Behaviour, T>) c->lifecycleMask = LifecycleMaskOf<T>();
                return c;
            };
        }
    } else {
        info.isRecord = true;
    }
    // Runs last, when the entry is already findable and its default base is set, so Reflect can
    // override that base.
    if constexpr (HasReflect<T>::value) {
        TypeBuilder<T> b(info);
        T::Reflect(b);
    }
    return info;
}

// A record registered earlier keeps its given name. Otherwise it gets the name typeid reports,
// which differs between compilers and should not be stored in data.
template <class R>
const TypeInfo* TypeRegistry::EnsureRecord() {
    if (const TypeInfo* t = Get<R>()) return t;
    return &Register<R>(typeid(R).name());
}

// Fills the shared EnumInfo in place, so descriptions that already point to it see the names; a
// second call replaces the whole list.
template <class E>
void TypeRegistry::RegisterEnum(std::string_view name, std::vector<std::pair<std::string, int>> values) {
    EnumInfo& e = EnumOf<E>();
    e.name = name;
    e.values = std::move(values);
}

// Registers the engine's own core types (Behaviour's "enabled"); called by the world.
void RegisterCoreTypes();

}  // namespace ew
