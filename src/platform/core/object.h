#pragma once
// Object: the base of game objects, components and assets. Every Object owns a slot in a
// generation-checked table, so a Ref<T> to a destroyed object reads as null instead of pointing
// at whatever took its memory.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

namespace ew {

class Object;
struct TypeInfo;

// Thrown when a null Ref is used; the lifecycle dispatcher catches it, logs it with the
// component and object, and carries on with the next call.
class NullReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ObjectTable {
public:
    struct Handle {
        uint32_t index = 0;
        uint32_t generation = 0;
    };
    static Handle Allocate(Object* o);
    static void Release(Handle h);
    static Object* Get(Handle h) {
        if (h.index == 0) return nullptr;
        const Slot& s = SlotAt(h.index);
        return s.generation == h.generation ? s.object : nullptr;
    }
    static size_t LiveCount();

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
        uint32_t nextFree = 0;
    };
    static constexpr uint32_t kBlockBits = 12;
    static constexpr uint32_t kBlockSize = 1u << kBlockBits;
    static constexpr uint32_t kMaxBlocks = 1u << 14;  // 67 M objects
    static Slot* blocks_[kMaxBlocks];
    static const Slot& SlotAt(uint32_t i) { return blocks_[i >> kBlockBits][i & (kBlockSize - 1)]; }
    friend class ObjectTableAccess;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectTable::Handle handle() const { return handle_; }
    int GetInstanceID() const { return static_cast<int>(handle_.index); }
    virtual std::string_view Name() const { return name_; }
    virtual void SetName(std::string_view n) { name_ = n; }
    // The registered type of this object (null when its class was never registered).
    const TypeInfo* type() const { return type_; }
    void SetTypeInfo(const TypeInfo* t) { type_ = t; }
    std::string TypeName() const;

    bool IsDestroyed() const { return destroyPending_; }

    // Destruction is deferred to the end of the frame (or after `delay` seconds of game time).
    static void Destroy(Object* o, float delay = 0.0f);
    static void DestroyImmediate(Object* o);

protected:
    std::string name_;

private:
    friend class World;
    ObjectTable::Handle handle_;
    const TypeInfo* type_ = nullptr;
    bool destroyPending_ = false;
};

// Untyped handle; the registry and the scene files work on this.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* o) { Set(o); }
    Object* GetObject() const { return ObjectTable::Get(h_); }
    void Set(const Object* o) { h_ = o ? o->handle() : ObjectTable::Handle{}; }
    void Reset() { h_ = {}; }
    explicit operator bool() const { return GetObject() != nullptr; }
    bool IsNull() const { return GetObject() == nullptr; }
    // True when a target was assigned at some point, even if it is gone now.
    bool WasAssigned() const { return h_.index != 0; }

protected:
    [[noreturn]] static void ThrowNull(const char* typeName);
    ObjectTable::Handle h_;
};

template <class T>
class Ref : public RefBase {
public:
    using element_type = T;
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* o) : RefBase(o) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : RefBase(static_cast<T*>(o.get())) {}

    T* get() const { return static_cast<T*>(GetObject()); }
    operator T*() const { return get(); }
    T* operator->() const {
        T* p = get();
        if (!p) ThrowNull(typeid(T).name());
        return p;
    }
    T& operator*() const { return *operator->(); }
    Ref& operator=(T* o) {
        Set(o);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
};

}  // namespace ew
