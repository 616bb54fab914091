/*
 * Keeps the table that gives every Object its handle, and forwards destruction requests to the
 * current World. Construction takes a slot and destruction returns it to a free list threaded
 * through the slots by index. One mutex guards allocation, release and the live count.
 */
#include "platform/core/object.h"

#include <mutex>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/world.h"

namespace ew {

ObjectTable::Slot* ObjectTable::blocks_[ObjectTable::kMaxBlocks] = {};

namespace {
std::mutex g_tableMutex;
uint32_t g_nextIndex = 1;  // 0 is the null handle
uint32_t g_freeHead = 0;
size_t g_live = 0;
}  // namespace

ObjectTable::Handle ObjectTable::Allocate(Object* o) {
    std::lock_guard lock(g_tableMutex);
    uint32_t index;
    if (g_freeHead != 0) {
        index = g_freeHead;
        Slot& s = blocks_[index >> kBlockBits][index & (kBlockSize - 1)];
        g_freeHead = s.nextFree;
    } else {
        index = g_nextIndex++;
        uint32_t b = index >> kBlockBits;
        EW_ASSERT(b < kMaxBlocks, "the object table is full");
        // Blocks are added on demand and existing ones stay in place, so slots never move as the
        // table grows. Index 5000 lies in block 1 at offset 904.
        if (!blocks_[b]) blocks_[b] = new Slot[kBlockSize];
    }
    Slot& s = blocks_[index >> kBlockBits][index & (kBlockSize - 1)];
    s.object = o;
    s.nextFree = 0;
    ++g_live;
    return {index, s.generation};
}

void ObjectTable::Release(Handle h) {
    if (h.index == 0) return;
    std::lock_guard lock(g_tableMutex);
    Slot& s = blocks_[h.index >> kBlockBits][h.index & (kBlockSize - 1)];
    EW_ASSERT(s.generation == h.generation && s.object, "an object's handle was released twice");
    if (s.generation != h.generation) return;
    s.object = nullptr;
    // The new generation must be in place before the slot is reused, or old handles would match
    // the next object.
    ++s.generation;  // every outstanding Ref to this slot now reads as null
    s.nextFree = g_freeHead;
    g_freeHead = h.index;
    --g_live;
}

size_t ObjectTable::LiveCount() {
    std::lock_guard lock(g_tableMutex);
    return g_live;
}

Object::Object() : handle_(ObjectTable::Allocate(this)) {}

Object::~Object() {
    ObjectTable::Release(handle_);
}

std::string Object::TypeName() const {
    return type_ ? type_->name : std::string(typeid(*this).name());
}

void Object::Destroy(Object* o, float delay) {
    if (!o) return;
    // Without a current World the request is dropped.
    if (World* w = World::Current()) w->Destroy(o, delay);
}

void Object::DestroyImmediate(Object* o) {
    if (!o) return;
    if (World* w = World::Current()) w->DestroyImmediate(o);
}

void RefBase::ThrowNull(const char* typeName) {
    throw NullReferenceError(std::string("null reference to ") + typeName);
}

void AsyncOperation::Finish() {
    progress = 1.0f;
    isDone = true;
    if (completed) {
        // Moving the callback out first makes it run once, even if it calls Finish again, and lets
        // it install a new one.
        auto cb = std::move(completed);
        completed = nullptr;
        cb(*this);
    }
}

}  // namespace ew
