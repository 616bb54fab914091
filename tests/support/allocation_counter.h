#pragma once
// Counts heap allocations of this thread: every C++ operator new and every block the physics
// library takes through its own allocator. Include this header in exactly one source file of a
// program (it replaces the global operator new), then read AllocationCounter::Count() around
// the code that must not allocate.
#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace ew::test {

struct AllocationCounter {
    static inline thread_local long count = 0;         // every allocation
    static inline thread_local long physicsCount = 0;  // of them, the physics library's own
    static long Count() { return count; }
    static long PhysicsCount() { return physicsCount; }
    // The physics library allocates through function pointers of its own; point them here.
    static void Install() {
        btAlignedAllocSetCustom(
            [](size_t n) -> void* {
                ++count;
                ++physicsCount;
                return std::malloc(n);
            },
            [](void* p) { std::free(p); });
    }
};

}  // namespace ew::test

namespace ew::test::detail {
inline void* CountedNew(std::size_t n) {
    ++AllocationCounter::count;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
inline void* CountedNewAligned(std::size_t n, std::align_val_t a) {
    ++AllocationCounter::count;
    const std::size_t al = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
}  // namespace ew::test::detail

void* operator new(std::size_t n) {
    return ew::test::detail::CountedNew(n);
}
void* operator new[](std::size_t n) {
    return ew::test::detail::CountedNew(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++ew::test::AllocationCounter::count;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    ++ew::test::AllocationCounter::count;
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return ew::test::detail::CountedNewAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return ew::test::detail::CountedNewAligned(n, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
