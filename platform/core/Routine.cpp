/*
 * Drives coroutines cooperatively: a started routine runs at once up to its first wait, its state
 * joins one list in start order, and two per-frame passes resume the states whose wait has ended.
 * The awaitables record a wait through BeginWait, and Ready later compares that record with Time.
 * Stopping a routine that is on the call stack only marks it; Resume destroys the frame once
 * control returns. Finished and stopped states leave the list at the end of a pass.
 */
#include "platform/core/Routine.h"

#include <algorithm>
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/trace/Trace.h"

namespace drift {
namespace {
struct Scheduler {
    std::vector<std::shared_ptr<RoutineState>> active; // start order
    uint64_t nextId = 1;
};
Scheduler& S() {
    static Scheduler s;
    return s;
}

void DestroyFrame(RoutineState& s) {
    if (s.handle) {
        // The handle is cleared before destroy() because destructors of the coroutine's locals may
        // reach this state again and must not destroy the frame twice.
        auto h = s.handle;
        s.handle = {};
        h.destroy();
    }
}

// Stops the nested chain downwards only. A parent awaiting a stopped child is not stopped: Ready
// sees the child's flag and lets the parent go on.
void StopState(const std::shared_ptr<RoutineState>& s) {
    if (!s || s->done || s->stopped) return;
    s->stopped = true;
    if (s->child) StopState(s->child);
    if (!s->running) DestroyFrame(*s);
}

bool Ready(const RoutineState& s) {
    if (s.wait == WaitKind::Child) return !s.child || s.child->done || s.child->stopped;
    if (Time::frameCount() <= s.startFrame) return false; // never in the frame the wait began
    // Summed frame steps can land just below the target; without the tolerance a wait could take
    // one frame too many.
    constexpr double eps = 1e-6;
    switch (s.wait) {
    case WaitKind::None: return true;
    // A wait of 3 frames begun in frame 10 is ready in frame 13.
    case WaitKind::Frames: return Time::frameCount() - s.startFrame >= s.frames;
    case WaitKind::ScaledSeconds: return Time::timeAsDouble() - s.startTime >= s.seconds - eps;
    case WaitKind::UnscaledSeconds: return Time::unscaledTimeAsDouble() - s.startTime >= s.seconds - eps;
    case WaitKind::RealSeconds: return Time::realtimeAsDouble() - s.startTime >= s.seconds - eps;
    case WaitKind::Until: return !s.predicate || s.predicate();
    case WaitKind::While: return !s.predicate || !s.predicate();
    case WaitKind::Operation: return !s.operation || s.operation->isDone();
    case WaitKind::EndOfFrame: return false;
    case WaitKind::Child: return true;
    }
    return true;
}

bool OwnerGone(const RoutineState& s) {
    if (!s.owner) return false;
    auto life = s.ownerLife.lock();
    return !life || !life->alive || life->destroyRequested;
}

void Compact() {
    auto& v = S().active;
    v.erase(std::remove_if(v.begin(), v.end(), [](auto& s) { return s->done || s->stopped; }), v.end());
}

void Register(const std::shared_ptr<RoutineState>& s, Component* owner) {
    s->id = S().nextId++;
    s->owner = owner;
    if (owner) s->ownerLife = owner->Life();
    S().active.push_back(s);
}
} // namespace

// Logs and swallows the exception, so the coroutine still reaches its final suspend point and
// Resume treats it as finished, which also lets an awaiting parent continue.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Trace::Error(std::string("routine ended by exception: ") + e.what());
    } catch (...) {
        Trace::Error("routine ended by an unknown exception");
    }
}

namespace detail {
// Clears what the previous wait left behind, so awaitables must store their frames, seconds,
// predicate or operation after this call.
void BeginWait(RoutineState& s, WaitKind kind) {
    s.wait = kind;
    s.startFrame = Time::frameCount();
    s.predicate = nullptr;
    s.operation.reset();
    switch (kind) {
    case WaitKind::ScaledSeconds: s.startTime = Time::timeAsDouble(); break;
    case WaitKind::UnscaledSeconds: s.startTime = Time::unscaledTimeAsDouble(); break;
    case WaitKind::RealSeconds: s.startTime = Time::realtimeAsDouble(); break;
    default: s.startTime = 0; break;
    }
}
} // namespace detail

void Routines::Resume(const std::shared_ptr<RoutineState>& s) {
    if (!s->handle || s->done || s->stopped) return;
    s->running = true;
    s->wait = WaitKind::None;
    s->child.reset();
    s->handle.resume();
    s->running = false;
    // The final suspend point keeps the frame alive after the body ends, so done() can be read
    // here and the frame destroyed by hand.
    if (s->handle && s->handle.done()) {
        s->done = true;
        DestroyFrame(*s);
        // The awaiting routine goes on in the same frame.
        if (auto parent = s->parent.lock(); parent && parent->wait == WaitKind::Child && parent->child == s) Resume(parent);
    } else if (s->stopped) {
        DestroyFrame(*s);
    }
}

// Runs the nested routine immediately under the caller's owner. Returning false means it ended
// without waiting, and the caller continues without suspending.
bool Routine::SuspendOn(const std::shared_ptr<RoutineState>& caller) {
    Handle h = Detach();
    auto child = h.promise().state;
    child->handle = h;
    Register(child, caller->owner);
    Routines::Resume(child);
    if (child->done || child->stopped) return false;
    // Linked only after the first run: a child that ends during that run must not resume a caller
    // that is still executing.
    child->parent = caller;
    caller->wait = WaitKind::Child;
    caller->startFrame = Time::frameCount();
    caller->child = child;
    return true;
}

RoutineHandle Routines::StartOwned(Component* owner, Routine routine) {
    if (!routine) return {};
    Routine::Handle h = routine.Detach();
    auto s = h.promise().state;
    s->handle = h;
    Register(s, owner);
    Resume(s);
    return RoutineHandle(s);
}

void Routines::Stop(const RoutineHandle& handle) { StopState(handle.State()); }

void Routines::StopAllOf(const Component* owner) {
    if (!owner) return;
    // Iterates a copy, since destroying frames runs destructors that may start routines and
    // reallocate the list.
    auto list = S().active;
    for (auto& s : list)
        if (s->owner == owner) StopState(s);
}

size_t Routines::RunningCount() {
    size_t n = 0;
    for (auto& s : S().active)
        if (!s->done && !s->stopped) ++n;
    return n;
}

void Routines::ResumeReady() {
    auto& v = S().active;
    // Routines started during this pass are appended; they began their wait this frame.
    for (size_t i = 0; i < v.size(); ++i) {
        // Holds its own reference, because a resumed routine can append to the list and move its
        // elements.
        auto s = v[i];
        if (s->done || s->stopped || s->running) continue;
        if (OwnerGone(*s)) { StopState(s); continue; }
        if (s->wait == WaitKind::EndOfFrame) continue;
        if (Ready(*s)) Resume(s);
    }
    Compact();
}

void Routines::ResumeEndOfFrame() {
    auto& v = S().active;
    // The count is fixed up front, so a routine started during this pass that awaits the end of
    // frame is held until the next frame's pass.
    size_t n = v.size();
    for (size_t i = 0; i < n && i < v.size(); ++i) {
        auto s = v[i];
        if (s->done || s->stopped || s->running || s->wait != WaitKind::EndOfFrame) continue;
        if (OwnerGone(*s)) { StopState(s); continue; }
        Resume(s);
    }
    Compact();
}

void Routines::Reset() {
    // The list is emptied first, so destructors run below see no active routines.
    auto list = std::move(S().active);
    S().active.clear();
    for (auto& s : list) {
        s->stopped = true;
        if (!s->running) DestroyFrame(*s);
    }
}

} // namespace drift
