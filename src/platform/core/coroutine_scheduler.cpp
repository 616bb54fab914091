/*
 * Keeps a list of coroutine tasks and a list of delayed method calls, and runs the due ones as the
 * frame's phases come round. Start runs a routine up to its first wait; from then on Resume checks
 * each live task's wait against the phase and the clocks and hands it to ResumeTask, which
 * finishes it, kills it or leaves it suspended. An ended task is marked dead rather than freed,
 * since callers further up the stack may still hold pointers to it, and Compact frees it later.
 */
#include "platform/core/coroutine_scheduler.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"

namespace ew {

namespace {
constexpr double kTimeEpsilon = 1e-7;  // so 60 frames of 1/60 s count as one second
}

void ReportCurrentException(const char* what, Component* c) {
    std::string where = c ? fmt::format("{}.{} on '{}'", c->TypeName(), what, c->Name()) : std::string(what);
    try {
        // Needs a surrounding catch block in the caller: the bare throw raises the exception in
        // flight again so it can be sorted by type, and with none in flight the program would
        // terminate.
        throw;
    } catch (const NullReferenceError& e) {
        Debug::LogError("NullReferenceException in {}: {}", where, e.what());
    } catch (const std::exception& e) {
        Debug::LogError("Exception in {}: {}", where, e.what());
    } catch (...) {
        Debug::LogError("Exception in {}", where);
    }
}

CoroutineScheduler::~CoroutineScheduler() {
    DestroyAll();
}

void CoroutineScheduler::DestroyAll() {
    for (auto& t : tasks_)
        if (!t->dead && t->handle) t->handle.destroy();
    tasks_.clear();
}

CoroutineTask* CoroutineScheduler::NewTask(Behaviour* owner, Coroutine::Handle h, CoroutineTask* parent) {
    auto t = std::make_unique<CoroutineTask>();
    t->handle = h;
    t->owner = owner;
    t->id = nextId_++;
    t->parent = parent;
    // The co_await handlers write through this pointer, so it must be set before the first resume.
    // The task sits on the heap, so the pointer survives growth of tasks_.
    h.promise().task = t.get();
    ++owner->coroutineCount_;
    tasks_.push_back(std::move(t));
    return tasks_.back().get();
}

CoroutineId CoroutineScheduler::Start(Behaviour* owner, Coroutine routine) {
    Coroutine::Handle h = routine.Release();
    if (!h) return {};
    if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the game object '{}' is inactive!",
                        owner ? std::string(owner->Name()) : std::string("?"));
        h.destroy();
        return {};
    }
    CoroutineTask* t = NewTask(owner, h, nullptr);
    CoroutineId id{t->id};
    ResumeTask(t);
    return id;
}

bool CoroutineScheduler::StartChild(CoroutineTask* parent, Coroutine child) {
    Coroutine::Handle h = child.Release();
    if (!h) return true;
    CoroutineTask* t = NewTask(parent->owner, h, parent);
    parent->childTask = t;
    parent->wait = WaitKind::Child;
    // A child that never suspends runs to its end within this call, and one that throws also
    // counts as finished, so the parent goes on in either case.
    ResumeTask(t);
    return t->dead;
}

bool CoroutineScheduler::ResumeTask(CoroutineTask* t) {
    CoroutineTask* prev = running_;
    running_ = t;
    t->wait = WaitKind::None;
    t->running = true;
    t->handle.resume();
    t->running = false;
    running_ = prev;
    auto& promise = t->handle.promise();
    // Checked before done(), because a routine that threw also stands at its final suspend point
    // and would pass for a normal finish.
    if (promise.error) {
        auto err = promise.error;
        promise.error = nullptr;
        try {
            std::rethrow_exception(err);
        } catch (...) {
            ReportCurrentException("coroutine", t->owner);
        }
        KillTask(t);
        return false;
    }
    if (t->cancelled) {
        KillTask(t);
        return false;
    }
    if (t->handle.done()) {
        FinishTask(t);
        return false;
    }
    return true;
}

void CoroutineScheduler::FinishTask(CoroutineTask* t) {
    CoroutineTask* parent = t->parent;
    t->handle.destroy();
    t->handle = {};
    t->dead = true;
    --t->owner->coroutineCount_;
    needsCompaction_ = true;
    if (parent && !parent->dead && parent->childTask == t) {
        parent->childTask = nullptr;
        // The awaiting routine goes on at once, unless it is the one that started this child
        // and is still on the stack (then the awaiter saw the child finish synchronously).
        if (!parent->running && parent->wait == WaitKind::Child) ResumeTask(parent);
    }
}

void CoroutineScheduler::KillTask(CoroutineTask* t) {
    if (t->dead) return;
    // A frame can't be destroyed while it executes. The flag lets ResumeTask kill it once the
    // routine next suspends or ends.
    if (t->running) {
        t->cancelled = true;
        return;
    }
    if (t->childTask) {
        CoroutineTask* c = t->childTask;
        t->childTask = nullptr;
        // Both links are cut first, so a child that is itself running, and is only flagged here,
        // won't reach for the destroyed parent later.
        c->parent = nullptr;
        KillTask(c);
    }
    // A suspended parent left without its child is picked up by the Child case of Resume in an
    // AfterUpdate pass.
    if (t->parent && t->parent->childTask == t) t->parent->childTask = nullptr;
    if (t->handle) t->handle.destroy();
    t->handle = {};
    t->dead = true;
    --t->owner->coroutineCount_;
    needsCompaction_ = true;
}

void CoroutineScheduler::Stop(Behaviour* owner, CoroutineId id) {
    if (!id) return;
    for (auto& t : tasks_)
        if (t->id == id.value && t->owner == owner && !t->dead) {
            KillTask(t.get());
            return;
        }
}

void CoroutineScheduler::StopAll(Behaviour* owner) {
    if (owner->coroutineCount_ == 0) return;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        CoroutineTask* t = tasks_[i].get();
        if (t->owner == owner && !t->dead && !t->parent) KillTask(t);
    }
    // The first pass takes whole chains through their top task. This one reaches children whose
    // parent was running and so only got flagged.
    for (size_t i = 0; i < tasks_.size(); ++i) {
        CoroutineTask* t = tasks_[i].get();
        if (t->owner == owner && !t->dead) KillTask(t);
    }
}

size_t CoroutineScheduler::Count() const {
    size_t n = 0;
    for (auto& t : tasks_) n += !t->dead;
    return n;
}

void CoroutineScheduler::Resume(ResumePhase phase, double time, double unscaledTime) {
    const bool afterUpdate = phase == ResumePhase::AfterUpdate;
    // Routines started during the pass land beyond n and are first looked at in a later one.
    // Indexing stays valid when tasks_ reallocates.
    size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        CoroutineTask* t = tasks_[i].get();
        if (t->dead || t->running) continue;
        // False outside AfterUpdate. A wait of zero seconds queued in frame 10 is still held until
        // frame 11.
        const bool waitedAFrame = afterUpdate && t->frameQueued < Time::frameCount;
        bool go = false;
        switch (t->wait) {
            case WaitKind::NextFrame:
                go = waitedAFrame;
                break;
            case WaitKind::Seconds:
                go = waitedAFrame && time + kTimeEpsilon >= t->until;
                break;
            case WaitKind::RealSeconds:
                go = waitedAFrame && unscaledTime + kTimeEpsilon >= t->until;
                break;
            case WaitKind::Until:
            case WaitKind::While:
                if (waitedAFrame) {
                    try {
                        // WaitUntil goes on at true and WaitWhile at false: a WaitWhile predicate
                        // returning false gives false == false, so go becomes true.
                        go = t->predicate() == (t->wait == WaitKind::Until);
                    } catch (...) {
                        ReportCurrentException(t->wait == WaitKind::Until ? "WaitUntil" : "WaitWhile",
                                               t->owner);
                        KillTask(t);
                    }
                }
                break;
            case WaitKind::Async: {
                AsyncOperation* op = t->op ? t->op.get() : t->opRaw;
                go = afterUpdate && (!op || op->isDone);
                break;
            }
            case WaitKind::Child:
                go = afterUpdate && !t->childTask;
                break;
            case WaitKind::EndOfFrame:
                go = phase == ResumePhase::EndOfFrame;
                break;
            case WaitKind::FixedUpdate:
                go = phase == ResumePhase::AfterFixedStep;
                break;
            case WaitKind::None:
                break;
        }
        // A predicate can stop its own routine, hence the second look at dead.
        if (go && !t->dead) {
            // Cleared before resuming, since the routine may store its next wait during ResumeTask
            // and clearing afterwards would erase it.
            t->predicate = nullptr;
            t->op.reset();
            t->opRaw = nullptr;
            ResumeTask(t);
        }
    }
}

void CoroutineScheduler::Compact() {
    // ResumeTask and StartChild still read their task after the routine returns control, so
    // nothing may be freed while one is running.
    if (!needsCompaction_ || running_) return;
    needsCompaction_ = false;
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return t->dead; }),
                 tasks_.end());
}

void CoroutineScheduler::RunInvokes(double time) {
    size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled || time + kTimeEpsilon < invokes_[i].due) continue;
        Behaviour* owner = invokes_[i].owner;
        // Copied because the called method may add Invokes and reallocate the list.
        std::string name = invokes_[i].name;
        if (invokes_[i].repeat > 0) {
            // Counted from the due time, not from now: due 1.0 with repeat 0.5, run at 1.02, is
            // next due at 1.5. One pass makes at most one call per entry, so a long frame is
            // caught up over later passes.
            invokes_[i].due += invokes_[i].repeat;
        } else {
            // Retired before the call, so the method no longer counts this entry as pending and
            // can queue itself again.
            invokes_[i].cancelled = true;
            --owner->invokeCount_;
        }
        bool called = false;
        try {
            called = TypeRegistry::Call(owner, name);
        } catch (...) {
            ReportCurrentException(name.c_str(), owner);
            called = true;
        }
        if (!called)
            Debug::LogError("Trying to Invoke method: {}.{} couldn't be called.", owner->TypeName(), name);
    }
    invokes_.erase(
        std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& e) { return e.cancelled; }),
        invokes_.end());
}

void CoroutineScheduler::Invoke(Behaviour* owner, std::string_view name, double due, float repeat) {
    invokes_.push_back({owner, std::string(name), due, repeat, false});
    ++owner->invokeCount_;
}

void CoroutineScheduler::CancelInvoke(Behaviour* owner, std::string_view name) {
    if (owner->invokeCount_ == 0) return;
    for (auto& e : invokes_)
        if (e.owner == owner && !e.cancelled && (name.empty() || e.name == name)) {
            // Entries are only marked, as this may be called from within RunInvokes, which erases
            // them after its loop.
            e.cancelled = true;
            --owner->invokeCount_;
        }
}

bool CoroutineScheduler::IsInvoking(const Behaviour* owner, std::string_view name) const {
    if (owner->invokeCount_ == 0) return false;
    for (auto& e : invokes_)
        if (e.owner == owner && !e.cancelled && (name.empty() || e.name == name)) return true;
    return false;
}

}  // namespace ew
