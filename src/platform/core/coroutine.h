#pragma once
// Timed routines as C++20 coroutines owned by a behaviour. A routine runs at once up to its
// first wait when started; the world resumes it in the frame phase its wait names.
//
//   Coroutine Fade(float s) {
//       co_await WaitForSeconds{s};        // game time
//       co_await NextFrame{};              // next frame, coroutine phase
//       co_await EndOfFrame{};             // after rendering
//       co_await WaitUntil{[&] { return ready; }};
//       co_await sceneLoad;                // any AsyncOperation (shared_ptr or reference)
//       co_await Other();                  // a nested routine, finished before this one goes on
//   }
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace ew {

class Behaviour;

struct NextFrame {};
struct EndOfFrame {};
struct WaitForFixedUpdate {};
struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitUntil {
    std::function<bool()> predicate;
};
struct WaitWhile {
    std::function<bool()> predicate;
};

// Something that finishes later (a scene load, a download); `progress` runs 0..1.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    float progress = 0.0f;
    bool isDone = false;
    bool allowSceneActivation = true;
    // Called once on the main thread when the operation finishes.
    std::function<void(AsyncOperation&)> completed;
    void Finish();
};

struct CoroutineTask;

class Coroutine {
public:
    struct promise_type {
        CoroutineTask* task = nullptr;
        std::exception_ptr error;
        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(EndOfFrame);
        std::suspend_always await_transform(WaitForFixedUpdate);
        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(WaitWhile w);
        std::suspend_always await_transform(std::shared_ptr<AsyncOperation> op);
        std::suspend_always await_transform(AsyncOperation& op);
        template <class Op, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, Op>>>
        std::suspend_always await_transform(const std::shared_ptr<Op>& op) {
            return await_transform(std::static_pointer_cast<AsyncOperation>(op));
        }
        struct ChildAwaiter {
            bool ready;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        ChildAwaiter await_transform(Coroutine&& child);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : h_(h) {}
    Coroutine(Coroutine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    ~Coroutine() {
        if (h_) h_.destroy();
    }
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(h_); }

private:
    Handle h_;
};

// Identifies a started routine for StopCoroutine; stale ids are ignored.
struct CoroutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const CoroutineId&) const = default;
};

}  // namespace ew
