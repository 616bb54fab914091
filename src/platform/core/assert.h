#pragma once
// Programming errors (a broken invariant the code relies on, never bad data): EW_ASSERT calls
// the assert handler with the condition's text and where it stands. The default handler logs an
// error and aborts; tests install one that throws, so they can check an invariant is guarded.
// Asserts are compiled in for Debug and sanitizer builds (EIGHTWAY_ASSERTS=1) and out of Release,
// where the condition is not evaluated.

namespace ew {

using AssertHandler = void (*)(const char* condition, const char* message, const char* file, int line);

// Installs a handler (null restores the default) and returns the one it replaces.
AssertHandler SetAssertHandler(AssertHandler handler);
void AssertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace ew

#ifndef EIGHTWAY_ASSERTS
#ifdef NDEBUG
#define EIGHTWAY_ASSERTS 0
#else
#define EIGHTWAY_ASSERTS 1
#endif
#endif

#if EIGHTWAY_ASSERTS
#define EW_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0) : ::ew::AssertFailed(#condition, message, __FILE__, __LINE__))
#else
#define EW_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif
