#pragma once
// The world's timed routines: coroutines owned by behaviours, resumed in the frame phase they
// wait for, and Invokes of registered methods by name. Stopping is safe from inside a routine
// (it ends when control returns); finished tasks are compacted at the end of the frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/coroutine.h"

namespace ew {

class Behaviour;
class Component;

// The frame phase a waiting coroutine resumes in.
enum class WaitKind {
    None,
    NextFrame,
    Seconds,
    RealSeconds,
    Until,
    While,
    Async,
    Child,
    EndOfFrame,
    FixedUpdate
};

struct CoroutineTask {
    Coroutine::Handle handle;
    Behaviour* owner = nullptr;
    uint64_t id = 0;
    WaitKind wait = WaitKind::None;
    int frameQueued = 0;
    double until = 0.0;
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> op;
    AsyncOperation* opRaw = nullptr;
    CoroutineTask* parent = nullptr;  // a task awaiting this one (it owns this one)
    CoroutineTask* childTask = nullptr;
    bool dead = false;
    bool cancelled = false;
    bool running = false;
};

// The points of the frame at which waiting routines are resumed.
enum class ResumePhase { AfterUpdate = 0, EndOfFrame = 1, AfterFixedStep = 2 };

class CoroutineScheduler {
public:
    CoroutineScheduler() = default;
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;
    ~CoroutineScheduler();

    CoroutineId Start(Behaviour* owner, Coroutine routine);
    bool StartChild(CoroutineTask* parent, Coroutine child);  // true when the child already finished
    void Stop(Behaviour* owner, CoroutineId id);
    void StopAll(Behaviour* owner);
    size_t Count() const;
    // Resumes the routines whose wait is over; `time` and `unscaledTime` are the frame's clocks.
    void Resume(ResumePhase phase, double time, double unscaledTime);
    // Drops finished tasks, unless a routine is running (its task must stay put).
    void Compact();
    // Ends every routine without resuming it (the world is going away).
    void DestroyAll();

    void Invoke(Behaviour* owner, std::string_view name, double due, float repeat);
    void CancelInvoke(Behaviour* owner, std::string_view name);  // empty name: all
    bool IsInvoking(const Behaviour* owner, std::string_view name) const;
    void RunInvokes(double time);

private:
    CoroutineTask* NewTask(Behaviour* owner, Coroutine::Handle h, CoroutineTask* parent);
    bool ResumeTask(CoroutineTask* t);
    void FinishTask(CoroutineTask* t);
    void KillTask(CoroutineTask* t);

    std::vector<std::unique_ptr<CoroutineTask>> tasks_;
    uint64_t nextId_ = 1;
    CoroutineTask* running_ = nullptr;
    bool needsCompaction_ = false;

    struct InvokeEntry {
        Behaviour* owner;
        std::string name;
        double due;
        float repeat;
        bool cancelled;
    };
    std::vector<InvokeEntry> invokes_;
};

// Logs the exception being handled, naming what was called and on which component.
void ReportCurrentException(const char* what, Component* c);

}  // namespace ew
