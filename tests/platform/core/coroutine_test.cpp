// Coroutine timing and ownership, Invoke and CancelInvoke.
#include <gtest/gtest.h>

#include "platform/core/reflect.h"
#include "support/test_world.h"

namespace ew {
namespace {

class Host : public Behaviour {
public:
    int invoked = 0;
    void Ping() { ++invoked; }
    // Makes Ping reachable by its name string, which is what Invoke, IsInvoking and CancelInvoke
    // are given.
    static void Reflect(TypeBuilder<Host>& t) { t.Method("Ping", &Host::Ping); }
};

class Coroutines : public test::TestWorld {
public:
    // Registered before the host is made, so the component knows its type (Invoke needs it).
    Coroutines() { TypeRegistry::Register<Host>("CoroutineTestHost"); }
    Host* host = nullptr;
    void SetUp() override { host = Make("Host")->AddComponent<Host>(); }
};

TEST_F(Coroutines, WaitForSecondsResumesInFirstFrameAtOrAfterTheTime) {
    int resumedFrame = -1;
    float resumedTime = 0;
    // The closure must outlive the coroutine: captures live in the lambda object, not in the
    // coroutine's frame, so a routine made from a temporary lambda would read dead memory after
    // its first suspension. That holds for each capturing routine below.
    auto routine = [&]() -> Coroutine {
        co_await WaitForSeconds{1.0f};
        resumedFrame = Time::frameCount;
        resumedTime = Time::time;
    };
    Frame();  // frame 1, t = 1/60
    host->StartCoroutine(routine());
    // These are frames 2 to 60, ending at t = 60/60. A full second of game time has gone by, but
    // only 59/60 of one since the wait began.
    Frames(59);
    EXPECT_EQ(resumedFrame, -1) << "resumed before a full second passed";
    Frame();  // frame 61, t = 61/60: the first frame at or after 1/60 + 1
    EXPECT_EQ(resumedFrame, 61);
    // The slack absorbs float rounding in the accumulated time.
    EXPECT_GE(resumedTime + 1e-5f, 1.0f + 1.0f / 60.0f);
}

TEST_F(Coroutines, RoutineRunsAtOnceUpToItsFirstWaitThenOncePerFrame) {
    std::vector<int> frames;
    auto routine = [&]() -> Coroutine {
        for (int i = 0; i < 3; ++i) {
            frames.push_back(Time::frameCount);
            co_await NextFrame{};
        }
    };
    Frame();
    host->StartCoroutine(routine());
    // The body runs inside StartCoroutine up to its first wait, so frame 1 is recorded before
    // another frame is stepped.
    EXPECT_EQ(frames, (std::vector<int>{1}));
    // Frames 2 and 3 add the other two entries. Frame 4 resumes the body only to leave the loop,
    // which is what brings the running count to 0.
    Frames(3);
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(host->RunningCoroutineCount(), 0);
}

TEST_F(Coroutines, TwoRoutinesRunSideBySide) {
    std::string trace;
    auto routine = [&](char c, int n) -> Coroutine {
        for (int i = 0; i < n; ++i) {
            trace += c;
            co_await NextFrame{};
        }
    };
    host->StartCoroutine(routine('a', 3));
    host->StartCoroutine(routine('b', 2));
    Frames(3);
    // The two starts give "ab", the first frame adds "ab" in start order, and the second adds the
    // last "a" while b's loop ends. The third frame only lets the first routine finish.
    EXPECT_EQ(trace, "ababa");
}

TEST_F(Coroutines, DeactivatingOrDestroyingTheOwnerStopsItsRoutines) {
    int ticks = 0;
    auto routine = [&]() -> Coroutine {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    host->StartCoroutine(routine());
    Frames(2);
    // One tick comes from the start itself and one from each of the two frames.
    EXPECT_EQ(ticks, 3);
    host->gameObject()->SetActive(false);
    Frames(3);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(host->RunningCoroutineCount(), 0);
    // Reactivating does not bring them back; a new start works and dies with the object.
    host->gameObject()->SetActive(true);
    host->StartCoroutine(routine());
    Object::Destroy(host->gameObject());  // takes effect at the end of the frame
    Frames(3);
    // The start adds tick 4 at once and the next frame adds tick 5, because the destruction waits
    // for the end of that frame. The remaining two frames add nothing.
    EXPECT_EQ(ticks, 5);
    // The host went away with its object, so the count is read from the world and not through that
    // pointer.
    EXPECT_EQ(world->CoroutineCount(), 0u);
}

TEST_F(Coroutines, DisablingTheBehaviourAloneKeepsRoutinesRunning) {
    int ticks = 0;
    auto routine = [&]() -> Coroutine {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    host->StartCoroutine(routine());
    // Only the component is switched off here. Its object stays active, and that is enough for the
    // routine to go on.
    host->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(ticks, 3);
}

TEST_F(Coroutines, StartOnInactiveObjectIsRefused) {
    host->gameObject()->SetActive(false);
    bool ran = false;
    auto routine = [&]() -> Coroutine {
        ran = true;
        co_return;
    };
    // The returned id tests false, and the body does not run even up to its first wait.
    EXPECT_FALSE(host->StartCoroutine(routine()));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "inactive"));
}

TEST_F(Coroutines, StopCoroutineFromInsideAndOutside) {
    int a = 0, b = 0;
    // Captured by reference, because the id exists only once StartCoroutine has returned. The loop
    // first reads it on its second pass, one frame later, when it is set.
    CoroutineId self;
    auto loopA = [&]() -> Coroutine {
        for (;;) {
            ++a;
            // The call returns into the running body, which goes on to its co_await and is not
            // resumed from there, so a stays at 2.
            if (a == 2) host->StopCoroutine(self);
            co_await NextFrame{};
        }
    };
    auto loopB = [&]() -> Coroutine {
        for (;;) {
            ++b;
            co_await NextFrame{};
        }
    };
    self = host->StartCoroutine(loopA());
    CoroutineId idB = host->StartCoroutine(loopB());
    Frames(3);
    EXPECT_EQ(a, 2);
    host->StopCoroutine(idB);
    int bAtStop = b;
    Frames(2);
    EXPECT_EQ(b, bAtStop);
}

TEST_F(Coroutines, NestedRoutineFinishesBeforeTheOuterGoesOn) {
    std::string trace;
    auto inner = [&]() -> Coroutine {
        trace += "i1";
        co_await NextFrame{};
        trace += "i2";
    };
    auto outer = [&]() -> Coroutine {
        trace += "o1";
        co_await inner();
        trace += "o2";
    };
    host->StartCoroutine(outer());
    // Awaiting the inner routine enters it without a frame in between, so both first parts are
    // traced before StartCoroutine returns.
    EXPECT_EQ(trace, "o1i1");
    Frame();
    // The end of the inner routine resumes the outer one within the same frame; no extra frame is
    // spent on the hand-over.
    EXPECT_EQ(trace, "o1i1i2o2");
}

TEST_F(Coroutines, WaitUntilAsyncAndEndOfFrame) {
    bool flag = false;
    auto op = std::make_shared<AsyncOperation>();
    std::vector<std::string> trace;
    auto routine = [&]() -> Coroutine {
        // The predicate reads flag by reference, so setting it between frames lets the wait end in
        // the next one.
        co_await WaitUntil{[&] { return flag; }};
        trace.push_back("until@" + std::to_string(Time::frameCount));
        co_await op;
        trace.push_back("op@" + std::to_string(Time::frameCount));
        co_await EndOfFrame{};
        trace.push_back("eof@" + std::to_string(Time::frameCount));
    };
    host->StartCoroutine(routine());
    Frames(2);
    EXPECT_TRUE(trace.empty());
    flag = true;
    Frame();  // frame 3
    op->Finish();
    Frame();  // frame 4: op done, then end of the same frame
    EXPECT_EQ(trace, (std::vector<std::string>{"until@3", "op@4", "eof@4"}));
}

TEST_F(Coroutines, GameTimeWaitsStopWhileTimeScaleIsZero) {
    bool done = false;
    auto routine = [&]() -> Coroutine {
        co_await WaitForSeconds{0.5f};
        done = true;
    };
    host->StartCoroutine(routine());
    // With game time frozen, two seconds of frames count nothing towards the half second. Once the
    // scale is back at 1, another 0.6 seconds covers it.
    Time::timeScale = 0;
    Seconds(2);
    EXPECT_FALSE(done);
    Time::timeScale = 1;
    Seconds(0.6);
    EXPECT_TRUE(done);
}

TEST_F(Coroutines, ExceptionInRoutineIsLoggedAndEndsOnlyThatRoutine) {
    int other = 0;
    auto bad = [&]() -> Coroutine {
        co_await NextFrame{};
        // An empty Ref throws when used, which makes this routine fail on its first resume, after
        // it has started normally.
        Ref<Transform> none;
        none->SetPosition({});
    };
    auto good = [&]() -> Coroutine {
        for (;;) {
            ++other;
            co_await NextFrame{};
        }
    };
    host->StartCoroutine(bad());
    host->StartCoroutine(good());
    Frames(3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NullReferenceException"));
    // One count from the start and one from each of the three frames, including the frame in which
    // the other routine fails.
    EXPECT_EQ(other, 4);
    EXPECT_EQ(host->RunningCoroutineCount(), 1);
}

TEST_F(Coroutines, InvokeCancelInvokeAndRepeating) {
    host->Invoke("Ping", 0.5f);
    EXPECT_TRUE(host->IsInvoking("Ping"));
    Seconds(0.45);
    EXPECT_EQ(host->invoked, 0);
    // The total is now about 0.55 seconds, past the delay of 0.5. A single Invoke is then used up,
    // so nothing is left pending.
    Seconds(0.1);
    EXPECT_EQ(host->invoked, 1);
    EXPECT_FALSE(host->IsInvoking());

    host->Invoke("Ping", 0.2f);
    host->CancelInvoke();
    Seconds(0.5);
    EXPECT_EQ(host->invoked, 1);

    host->InvokeRepeating("Ping", 0.1f, 0.25f);
    Seconds(1.0);  // at 0.1, 0.35, 0.6, 0.85
    // The single call from the first Invoke plus the four repeats. The next repeat would fall at
    // 1.1 seconds, outside this span.
    EXPECT_EQ(host->invoked, 5);
    host->CancelInvoke("Ping");
    Seconds(1.0);
    EXPECT_EQ(host->invoked, 5);

    host->Invoke("NoSuchMethod", 0);
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "couldn't be called"));
}

}  // namespace
}  // namespace ew
