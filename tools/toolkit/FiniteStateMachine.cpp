/*
 * Runs named states on a stack whose top receives the ticks and the machine's triggers.
 * Registration builds a state and gives it delegates back into the machine; each event declared on
 * that state copies them, so a triggered event can enter, push or pop without further lookup by
 * the caller. All transitions end in the two protected Push and Pop overloads, which pair each
 * stack change with its OnEnter or OnExit call.
 */
#include "tools/toolkit/FiniteStateMachine.h"

#include "tools/toolkit/ToolkitErrors.h"

using KelTool::DuplicateKeyError;
using KelTool::InvalidOperationError;
using KelTool::KeyNotFoundError;

// The delegates are copied here, so the state must hold them before its first event is added.
// Register sets them before the state becomes reachable through State().
FSEvent::FSEvent(FSState& owner, FiniteStateMachine& machine, std::string eventName)
    : mEnterDelegate(owner.mEnterDelegate), mPushDelegate(owner.mPushDelegate), mPopDelegate(owner.mPopDelegate),
      mEventName(std::move(eventName)), mStateOwner(&owner), mOwner(&machine) {}

FSState& FSEvent::Enter(const std::string& stateName) {
    // The target name is not looked up until the event fires, so a transition may name a state
    // that is registered later.
    mTargetState = stateName;
    eType = EventType::ENTER;
    return *mStateOwner;
}

FSState& FSEvent::Push(const std::string& stateName) {
    mTargetState = stateName;
    eType = EventType::PUSH;
    return *mStateOwner;
}

void FSEvent::Pop() { eType = EventType::POP; }

void FSEvent::Execute(const std::any& o1, const std::any& o2, const std::any& o3) {
    switch (eType) {
    case EventType::ENTER:
        mEnterDelegate(*mTargetState);
        break;
    case EventType::PUSH:
        // The previous name is that of the machine's current state, which need not be the state
        // that declares this event when a state is triggered directly. It is passed at any stack
        // depth, unlike in the one-argument public Push.
        mPushDelegate(*mTargetState, mOwner->RequireCurrent().StateName());
        break;
    case EventType::POP:
        mPopDelegate();
        break;
    case EventType::NONE:
        // A NONE event without a handler is accepted and does nothing.
        if (mAction) mAction(o1, o2, o3);
        break;
    }
}

FSState::FSState(IState& stateObject, std::string name, FiniteStateMachine& owner)
    : mStateObject(&stateObject), mStateName(std::move(name)), mOwner(&owner) {}

FSEvent& FSState::Add(const std::string& eventName) {
    if (mTranslationEvents.contains(eventName))
        throw DuplicateKeyError("State " + mStateName + " already declares the event " + eventName);
    auto e = std::unique_ptr<FSEvent>(new FSEvent(*this, *mOwner, eventName));
    FSEvent& ref = *e;
    mTranslationEvents.emplace(eventName, std::move(e));
    return ref;
}

FSEvent& FSState::On(const std::string& eventName) { return Add(eventName); }

void FSState::TriggerUntyped(const std::string& eventName, const std::any& o1, const std::any& o2, const std::any& o3) {
    auto it = mTranslationEvents.find(eventName);
    if (it == mTranslationEvents.end())
        throw KeyNotFoundError("State " + mStateName + " declares no event " + eventName);
    it->second->Execute(o1, o2, o3);
}

void FiniteStateMachine::Register(const std::string& stateName, IState& stateObject) {
    if (mStates.contains(stateName)) throw DuplicateKeyError("The state " + stateName + " is already registered");
    auto s = std::unique_ptr<FSState>(new FSState(stateObject, stateName, *this));
    // The delegates capture the machine's address, which holds because the machine cannot be
    // copied.
    s->mEnterDelegate = [this](const std::string& n) { Enter(n); };
    s->mPushDelegate = [this](const std::string& n, const std::optional<std::string>& last) { Push(n, last); };
    s->mPopDelegate = [this] { Pop(); };
    // The first registration overwrites an entry point chosen earlier, so EntryPoint() has to be
    // called after it to take effect.
    if (mStates.empty()) mEntryPoint = stateName;
    mStates.emplace(stateName, std::move(s));
}

FSState& FiniteStateMachine::State(const std::string& stateName) {
    auto it = mStates.find(stateName);
    if (it == mStates.end()) throw KeyNotFoundError("No state is registered as " + stateName);
    return *it->second;
}

FSState& FiniteStateMachine::RequireCurrent() const {
    if (mStateStack.empty()) throw InvalidOperationError("The state stack is empty");
    return *mStateStack.back();
}

void FiniteStateMachine::Update() {
    if (mStateStack.empty()) {
        if (!mEntryPoint) throw InvalidOperationError("No entry point is set");
        Push(*mEntryPoint, std::nullopt);
    }
    // The top is read again after the entry push, so the first Update both enters and ticks, and a
    // state pushed from within OnEnter is the one ticked.
    mStateStack.back()->StateObject().OnUpdate();
}

void FiniteStateMachine::Enter(const std::string& stateName) {
    State(stateName); // an unknown target fails before anything leaves the stack
    // With the stack [a, b], Enter("c") calls b's OnExit with "c", removes b, then calls c's
    // OnEnter with "b" and leaves [a, c]. State a hears nothing.
    std::string last = Pop(std::optional<std::string>(stateName));
    Push(stateName, last);
}

void FiniteStateMachine::Push(const std::string& newState) {
    std::optional<std::string> last;
    // Pushing b onto [a] passes no previous name; pushing c onto [a, b] passes "b".
    if (mStateStack.size() >= 2) last = mStateStack.back()->StateName();
    Push(newState, last);
}

void FiniteStateMachine::Pop() { Pop(std::nullopt); }

void FiniteStateMachine::Push(const std::string& stateName, const std::optional<std::string>& lastStateName) {
    FSState& s = State(stateName);
    // The state goes on the stack before OnEnter runs, so CurrentState() already returns it there.
    mStateStack.push_back(&s);
    s.StateObject().OnEnter(lastStateName);
}

std::string FiniteStateMachine::Pop(const std::optional<std::string>& newName) {
    FSState& top = RequireCurrent();
    std::optional<std::string> next = newName;
    // Without a replacement name, OnExit hears the state about to be uncovered, or nothing when
    // the last state leaves.
    if (!next && mStateStack.size() >= 2) next = mStateStack[mStateStack.size() - 2]->StateName();
    top.StateObject().OnExit(next);
    mStateStack.pop_back();
    // The reference outlives pop_back because the stack holds plain pointers; mStates owns the
    // state.
    return top.StateName();
}
