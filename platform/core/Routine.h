#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace drift {

class Component;
struct ObjectLife;

// Something that finishes on a later frame (an async load, a scene load, a request).
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool isDone() const { return done_; }
    virtual float progress() const { return done_ ? 1.0f : progress_; }
    // For operations completed by their producer.
    void Complete() { done_ = true; progress_ = 1.0f; }
    void SetProgress(float p) { progress_ = p; }

protected:
    bool done_ = false;
    float progress_ = 0.0f;
};

enum class WaitKind { None, Frames, ScaledSeconds, UnscaledSeconds, RealSeconds, Until, While, Operation, Child, EndOfFrame };

struct RoutineState {
    uint64_t id = 0;
    std::coroutine_handle<> handle;
    Component* owner = nullptr;                // null for routines on the persistent host
    std::weak_ptr<ObjectLife> ownerLife;
    WaitKind wait = WaitKind::None;
    int64_t startFrame = 0;
    int64_t frames = 0;
    double startTime = 0;                      // total of the clock the wait counts, at the wait's frame
    double seconds = 0;
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> operation;
    std::shared_ptr<RoutineState> child;       // a nested routine this one awaits
    std::weak_ptr<RoutineState> parent;      // the routine awaiting this one
    bool running = false;
    bool done = false;
    bool stopped = false;
};

// The coroutine type of every routine: `Routine Foo() { co_await NextFrame(); }`.
// It does nothing until started with Component::StartRoutine or Routines::Start;
// then it runs synchronously up to its first wait.
class Routine {
public:
    struct promise_type {
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { Release(); h_ = o.h_; o.h_ = {}; }
        return *this;
    }
    ~Routine() { Release(); }
    explicit operator bool() const { return static_cast<bool>(h_); }

    // Hands the coroutine frame to the scheduler.
    Handle Detach() { auto h = h_; h_ = {}; return h; }

    // Awaiting a routine runs it as a nested step; the caller resumes when it ends.
    bool await_ready() const noexcept { return !h_; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> caller);
    void await_resume() const noexcept {}

private:
    void Release() { if (h_) { h_.destroy(); h_ = {}; } }
    bool SuspendOn(const std::shared_ptr<RoutineState>& caller);
    Handle h_;
};

// A handle to a started routine; empty or finished handles are harmless to stop.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const { auto s = state_.lock(); return s && !s->done && !s->stopped; }
    explicit operator bool() const { return !state_.expired(); }
    std::shared_ptr<RoutineState> State() const { return state_.lock(); }
    bool operator==(const RoutineHandle& o) const { return State() == o.State(); }

private:
    std::weak_ptr<RoutineState> state_;
};

// The process-wide routine scheduler. Game code normally uses Component::StartRoutine.
class Routines {
public:
    // Starts on the persistent host (no owner): stopped only by handle or StopAll of the host.
    static RoutineHandle Start(Routine routine) { return StartOwned(nullptr, std::move(routine)); }
    static RoutineHandle StartOwned(Component* owner, Routine routine);
    static void Stop(const RoutineHandle& handle);
    static void StopAllOf(const Component* owner);
    static size_t RunningCount();

    // Engine internals: frame step 4 and the end-of-frame step; reset for tests.
    static void ResumeReady();
    static void ResumeEndOfFrame();
    static void Reset();
    static void Resume(const std::shared_ptr<RoutineState>& s);
};

namespace detail {
struct WaitSetter {
    template <class P>
    static RoutineState& StateOf(std::coroutine_handle<P> h) { return *h.promise().state; }
};
void BeginWait(RoutineState& s, WaitKind kind);
} // namespace detail

// Awaitables. Every wait resumes no earlier than the next frame, except
// EndOfFrame: it resumes in the end-of-frame step of the same frame (after
// render), or of the next frame when awaited during that step.
struct WaitFrames {
    int64_t frames = 1;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        auto& s = detail::WaitSetter::StateOf(h);
        detail::BeginWait(s, WaitKind::Frames);
        s.frames = frames < 1 ? 1 : frames;
    }
    void await_resume() const noexcept {}
};
inline WaitFrames NextFrame() { return {1}; }
inline WaitFrames Frames(int64_t n) { return {n}; }

struct WaitSeconds {
    double seconds;
    WaitKind kind;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        auto& s = detail::WaitSetter::StateOf(h);
        detail::BeginWait(s, kind);
        s.seconds = seconds;
    }
    void await_resume() const noexcept {}
};
// Scaled game time: frozen while the time scale is 0.
inline WaitSeconds Seconds(double s) { return {s, WaitKind::ScaledSeconds}; }
// Unscaled frame time: the fixed step per frame whatever the time scale.
inline WaitSeconds UnscaledSeconds(double s) { return {s, WaitKind::UnscaledSeconds}; }
// Real time from the clock service.
inline WaitSeconds RealSeconds(double s) { return {s, WaitKind::RealSeconds}; }

struct WaitPredicate {
    std::function<bool()> predicate;
    bool whileMode;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        auto& s = detail::WaitSetter::StateOf(h);
        detail::BeginWait(s, whileMode ? WaitKind::While : WaitKind::Until);
        s.predicate = predicate;
    }
    void await_resume() const noexcept {}
};
// Pass a named predicate when its lambda captures anything: GCC 12 destroys a
// capturing lambda temporary inside a co_await expression twice (a captured
// shared_ptr is released once too often). Name it first as a
// std::function<bool()>, then await Until(thatName); scripts/check-co-await-lambdas
// guards this.
inline WaitPredicate Until(std::function<bool()> p) { return {std::move(p), false}; }
inline WaitPredicate While(std::function<bool()> p) { return {std::move(p), true}; }

struct WaitOperation {
    std::shared_ptr<AsyncOperation> operation;
    bool await_ready() const noexcept { return !operation; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        auto& s = detail::WaitSetter::StateOf(h);
        detail::BeginWait(s, WaitKind::Operation);
        s.operation = operation;
    }
    void await_resume() const noexcept {}
};
inline WaitOperation Await(std::shared_ptr<AsyncOperation> op) { return {std::move(op)}; }

struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) { detail::BeginWait(detail::WaitSetter::StateOf(h), WaitKind::EndOfFrame); }
    void await_resume() const noexcept {}
};
inline WaitEndOfFrame EndOfFrame() { return {}; }

template <class P>
bool Routine::await_suspend(std::coroutine_handle<P> caller) {
    return SuspendOn(caller.promise().state);
}

} // namespace drift
