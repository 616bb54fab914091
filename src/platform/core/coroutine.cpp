/*
 * Turns each co_await in a routine into a record on its CoroutineTask: the kind of wait, the frame
 * it began in and whatever ends it, such as a deadline, a predicate or an operation. The routine
 * then suspends, and the scheduler reads that record to decide when to resume it. Awaiting another
 * Coroutine instead starts the child at once, and the parent suspends only if the child is still
 * unfinished.
 */
#include "platform/core/coroutine.h"

#include "platform/core/assert.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace ew {

namespace {
CoroutineTask* Queue(CoroutineTask* t, WaitKind k) {
    EW_ASSERT(t, "a coroutine awaited before StartCoroutine ran it");
    t->wait = k;
    // Resume compares this with the current frame, so a NextFrame queued in frame 10 ends in frame
    // 11 at the earliest.
    t->frameQueued = Time::frameCount;
    return t;
}
}  // namespace

std::suspend_always Coroutine::promise_type::await_transform(NextFrame) {
    Queue(task, WaitKind::NextFrame);
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(EndOfFrame) {
    Queue(task, WaitKind::EndOfFrame);
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(WaitForFixedUpdate) {
    Queue(task, WaitKind::FixedUpdate);
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(WaitForSeconds w) {
    Queue(task, WaitKind::Seconds)->until = Time::timeAsDouble + w.seconds;
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(WaitForSecondsRealtime w) {
    Queue(task, WaitKind::RealSeconds)->until = Time::unscaledTimeAsDouble + w.seconds;
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(WaitUntil w) {
    Queue(task, WaitKind::Until)->predicate = std::move(w.predicate);
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(WaitWhile w) {
    Queue(task, WaitKind::While)->predicate = std::move(w.predicate);
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(std::shared_ptr<AsyncOperation> op) {
    Queue(task, WaitKind::Async)->op = std::move(op);
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(AsyncOperation& op) {
    Queue(task, WaitKind::Async)->opRaw = &op;
    return {};
}
Coroutine::promise_type::ChildAwaiter Coroutine::promise_type::await_transform(Coroutine&& child) {
    bool finished = World::Get().StartChild(task, std::move(child));
    // StartChild may have marked the parent as waiting on a child; with no suspension to follow,
    // that mark must go.
    if (finished) task->wait = WaitKind::None;
    return {finished};
}

}  // namespace ew
