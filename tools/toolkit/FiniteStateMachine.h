#pragma once
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/toolkit/UntypedArgs.h"

// A named-state machine with a state stack: the top is the current state, a
// push pauses the state below (no exit), a pop uncovers it (no call). Each
// state declares per event name a transition or a typed handler; events go to
// the current state. The owner ticks it with Update.

// What the owner's state objects implement. Names are absent (nullopt) where
// there is no previous or next state.
class IState {
public:
    virtual ~IState() = default;
    virtual void OnEnter(const std::optional<std::string>& prevState) = 0;
    virtual void OnExit(const std::optional<std::string>& nextState) = 0;
    virtual void OnUpdate() = 0;
};

class FiniteStateMachine;
class FSState;

// What one event name does in one state: a transition (ENTER, PUSH, POP) or,
// as NONE, its handler (if any).
class FSEvent {
public:
    enum class EventType { NONE = 0, ENTER = 1, PUSH = 2, POP = 3 };

    FSState& Enter(const std::string& stateName);
    FSState& Push(const std::string& stateName);
    void Pop();
    void Execute(const std::any& o1, const std::any& o2, const std::any& o3);

    EventType eType = EventType::NONE;
    KelTool::UntypedAction mAction; // handlers only; a transition never calls it

    const std::string& eventName() const { return mEventName; }
    const std::optional<std::string>& targetState() const { return mTargetState; }

private:
    friend class FSState;
    FSEvent(FSState& owner, FiniteStateMachine& machine, std::string eventName);

    std::function<void(const std::string&)> mEnterDelegate;
    std::function<void(const std::string&, const std::optional<std::string>&)> mPushDelegate;
    std::function<void()> mPopDelegate;
    std::string mEventName;
    FSState* mStateOwner;
    std::optional<std::string> mTargetState;
    FiniteStateMachine* mOwner;
};

// One registered state and its events.
class FSState {
public:
    IState& StateObject() const { return *mStateObject; }
    const std::string& StateName() const { return mStateName; }

    // A NONE event to make into a transition: State("a").On("go").Push("b").
    FSEvent& On(const std::string& eventName);
    // A handler of one to three typed arguments, returning a flag (ignored) or
    // nothing; values of another type, or absent, arrive as the type's default.
    template <class F>
    FSState& On(const std::string& eventName, F&& handler) {
        FSEvent& e = Add(eventName);
        e.mAction = KelTool::WrapTyped(std::forward<F>(handler));
        return *this;
    }

    template <class... P>
    void Trigger(const std::string& eventName, P&&... params) {
        static_assert(sizeof...(P) <= 3, "at most three parameters");
        std::any a[3] = {KelTool::ToArg(std::forward<P>(params))...};
        TriggerUntyped(eventName, a[0], a[1], a[2]);
    }
    void TriggerUntyped(const std::string& eventName, const std::any& o1, const std::any& o2, const std::any& o3);

private:
    friend class FiniteStateMachine;
    friend class FSEvent;
    FSState(IState& stateObject, std::string name, FiniteStateMachine& owner);
    FSEvent& Add(const std::string& eventName);

    std::function<void(const std::string&)> mEnterDelegate;
    std::function<void(const std::string&, const std::optional<std::string>&)> mPushDelegate;
    std::function<void()> mPopDelegate;
    IState* mStateObject;
    std::string mStateName;
    FiniteStateMachine* mOwner;
    std::map<std::string, std::unique_ptr<FSEvent>> mTranslationEvents;
};

class FiniteStateMachine {
public:
    using EnterState = std::function<void(const std::string& stateName)>;
    using PushState = std::function<void(const std::string& stateName, const std::optional<std::string>& lastStateName)>;
    using PopState = std::function<void()>;

    FiniteStateMachine() = default;
    FiniteStateMachine(const FiniteStateMachine&) = delete;
    FiniteStateMachine& operator=(const FiniteStateMachine&) = delete;

    // The state object must outlive the machine. The first name registered is the entry point.
    void Register(const std::string& stateName, IState& stateObject);
    void EntryPoint(const std::string& startName) { mEntryPoint = startName; }
    FSState& State(const std::string& stateName);
    FSState* CurrentState() const { return mStateStack.empty() ? nullptr : mStateStack.back(); }
    size_t StackDepth() const { return mStateStack.size(); }

    // Enters the entry point when nothing is current, then ticks the current state.
    void Update();
    // Replaces the current state: its OnExit gets the new name, the new state's OnEnter the old one.
    void Enter(const std::string& stateName);
    // Pushes over the current state; the new state hears the previous name
    // only when at least two states were stacked.
    void Push(const std::string& newState);
    void Pop();

    template <class... P>
    void Trigger(const std::string& eventName, P&&... params) {
        RequireCurrent().Trigger(eventName, std::forward<P>(params)...);
    }

protected:
    void Push(const std::string& stateName, const std::optional<std::string>& lastStateName);
    std::string Pop(const std::optional<std::string>& newName);

private:
    friend class FSEvent;
    FSState& RequireCurrent() const;

    std::map<std::string, std::unique_ptr<FSState>> mStates;
    std::optional<std::string> mEntryPoint;
    std::vector<FSState*> mStateStack;
};
