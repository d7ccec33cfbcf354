/*
 * Checks a stack-based state machine by recording each callback as text in a shared journal.
 * States are registered under names, transitions are declared on them, and the first Update enters
 * the starting state. Each test drives the machine and then takes the journal, so every comparison
 * covers just the calls made since the previous take.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/toolkit/FiniteStateMachine.h"

namespace {

std::vector<std::string> journal;

// A dash stands for no state on the other side of the transition.
std::string Name(const std::optional<std::string>& n) { return n ? *n : "-"; }

class Recording : public IState {
public:
    explicit Recording(std::string n) : name(std::move(n)) {}
    void OnEnter(const std::optional<std::string>& prev) override { journal.push_back(name + ".enter(" + Name(prev) + ")"); }
    void OnExit(const std::optional<std::string>& next) override { journal.push_back(name + ".exit(" + Name(next) + ")"); }
    void OnUpdate() override { journal.push_back(name + ".update"); }
    std::string name;
};

class StateMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal is global and outlives a test, so it has to be emptied before each one.
        journal.clear();
        // The order matters: A is registered first, which makes it the default starting state.
        for (auto* s : {&a, &b, &c, &d}) fsm.Register(s->name, *s);
    }
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
    Recording a{"A"}, b{"B"}, c{"C"}, d{"D"};
    // Declared after the states, so it is destroyed before the objects registered with it.
    FiniteStateMachine fsm;
};

} // namespace

TEST_F(StateMachineTest, FirstUpdateEntersTheFirstRegisteredOrTheEntryPoint) {
    fsm.Update();
    fsm.Update();
    // The first Update both enters and updates the state; later ones only update it.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.enter(-)", "A.update", "A.update"}));

    FiniteStateMachine other;
    other.Register("A", a);
    other.Register("B", b);
    // Overrides the default, which would have been A.
    other.EntryPoint("B");
    other.Update();
    EXPECT_EQ(Take(), (std::vector<std::string>{"B.enter(-)", "B.update"}));
}

TEST_F(StateMachineTest, EventTransitionsPushPopAndEnter) {
    fsm.State("A").On("push").Push("B").On("enter").Enter("D");
    fsm.State("B").On("back").Pop();
    fsm.Update();
    Take();
    fsm.Trigger("push");
    EXPECT_EQ(Take(), (std::vector<std::string>{"B.enter(A)"})); // A paused: no call
    fsm.Update();
    EXPECT_EQ(Take(), (std::vector<std::string>{"B.update"}));
    fsm.Trigger("back");
    EXPECT_EQ(Take(), (std::vector<std::string>{"B.exit(A)"})); // A uncovered: no call
    EXPECT_EQ(fsm.CurrentState()->StateName(), "A");
    fsm.Trigger("enter");
    // Enter replaces the top of the stack: the old state is told its successor and the new one its
    // predecessor, and the depth stays at 1.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.exit(D)", "D.enter(A)"}));
    EXPECT_EQ(fsm.StackDepth(), 1u);
}

// A direct Push onto a stack of one passes no previous state; onto a stack of two it names the top
// one.
TEST_F(StateMachineTest, PublicPushNamesThePreviousStateOnlyOverTwo) {
    fsm.Update();
    Take();
    fsm.Push("B");
    EXPECT_EQ(Take(), (std::vector<std::string>{"B.enter(-)"}));
    fsm.Push("C");
    EXPECT_EQ(Take(), (std::vector<std::string>{"C.enter(B)"}));
    // An event push names the current state whatever the depth.
    FiniteStateMachine one;
    one.Register("A", a);
    one.Register("B", b);
    one.State("A").On("go").Push("B");
    one.Update();
    Take();
    one.Trigger("go");
    EXPECT_EQ(Take(), (std::vector<std::string>{"B.enter(A)"}));
}

// Popping the last state exits it with no successor and leaves no current state, so the next
// Update begins again with the starting state.
TEST_F(StateMachineTest, PoppingTheLastStateReentersAtTheNextUpdate) {
    fsm.Update();
    fsm.Pop();
    EXPECT_EQ(fsm.CurrentState(), nullptr);
    fsm.Update();
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.enter(-)", "A.update", "A.exit(-)", "A.enter(-)", "A.update"}));
}

TEST_F(StateMachineTest, HandlersTakeTypedArgumentsAndIgnoreTheirFlag) {
    std::vector<std::string> got;
    fsm.State("A")
        .On("hit", [&](int n, std::string who) -> bool {
            got.push_back(std::to_string(n) + who);
            // The returned flag changes nothing visible here: the later triggers still reach their
            // handlers.
            return false;
        })
        .On("hop", [&](float f) { got.push_back(std::to_string(f)); });
    fsm.Update();
    fsm.Trigger("hit", 3, std::string("x"));
    // An argument of another type, or a missing one, is replaced by that type's default while
    // matching ones are kept, giving "0y" here and 0.000000 for hop.
    fsm.Trigger("hit", 3.0, std::string("y")); // a double is not an int
    fsm.Trigger("hop");
    EXPECT_EQ(got, (std::vector<std::string>{"3x", "0y", "0.000000"}));
}

TEST_F(StateMachineTest, ErrorsLeaveTheStackAsItWas) {
    EXPECT_THROW(fsm.Register("A", a), std::invalid_argument);
    EXPECT_THROW(fsm.State("nope"), std::out_of_range);
    // Nothing has been entered before the first Update, so there is no state to pop or to receive
    // an event.
    EXPECT_THROW(fsm.Pop(), std::logic_error);
    EXPECT_THROW(fsm.Trigger("x"), std::logic_error);
    // An unknown target is accepted when declared and fails only when the event fires.
    fsm.State("A").On("go").Enter("ghost");
    EXPECT_THROW(fsm.State("A").On("go"), std::invalid_argument);
    fsm.Update();
    Take();
    EXPECT_THROW(fsm.Enter("x"), std::out_of_range);
    EXPECT_THROW(fsm.Trigger("go"), std::out_of_range);
    EXPECT_THROW(fsm.Trigger("undeclared"), std::out_of_range);
    // The target is looked up before the current state is left, so a failed transition makes no
    // callbacks and A stays current.
    EXPECT_TRUE(Take().empty());
    ASSERT_NE(fsm.CurrentState(), nullptr);
    EXPECT_EQ(fsm.CurrentState()->StateName(), "A");

    FiniteStateMachine empty;
    EXPECT_THROW(empty.Update(), std::logic_error);
}
