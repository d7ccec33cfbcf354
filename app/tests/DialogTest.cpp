/*
 * Drives the dialog manager one frame at a time and checks on which frame each step of an open or
 * close happens. Dialogs are built by registered functions, which usually add a DialogProbe that
 * writes to one shared log. A test brings the stack into the state it needs, calls Restart to set
 * the frame it counts from, steps the engine, and then compares the log, the stack of names and
 * the objects still alive. Both pooled dialogs and dialogs loaded from a template are covered.
 */
#include <string>
#include <vector>

#include "AppTestFixture.h"
#include "DialogProbe.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/GlobalStrings.h"
#include "app/dialog/KelDialogManager.h"

using namespace drift;

namespace {
using Lines = std::vector<std::string>;

class DialogTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        canvas = GameObject::CreateUI("Canvas_UI");
        manager = DialogRegistry::SetupDialogCanvas(*canvas);
        // Pooled names ("ToastPopup" lives in "PopupCommon") and loaded ones.
        for (const char* name : {"Base", "Probe", "A", "B", "C", "ToastPopup"}) Register(name);
        Engine::StepFrame();
        // The log is static and carries over from test to test, so it is emptied after the setup
        // frame.
        DialogProbe::Clear(Time::frameCount());
    }

    static void Register(const std::string& name, KelDialog::Type type = KelDialog::Type::Page) {
        // The type is captured by copy because the builder is kept and may run after Register has
        // returned.
        DialogRegistry::Register(name, [type](GameObject& root) { root.AddComponent<DialogProbe>()->SetDialogType(type); });
    }
    static DialogCallBackDelegate Noting(const char* step) {
        // The cast is unchecked, so this may only be used with dialogs whose component is a
        // DialogProbe.
        return [step](KelDialog* d) { static_cast<DialogProbe*>(d)->Note(step); };
    }
    // Opens and steps until the dialog has been shown.
    void OpenShown(const std::string& name) {
        manager->DoShow(name);
        // Four frames are enough for the slowest route: a loaded dialog is shown on F+4, a pooled
        // one on F+3.
        Engine::StepFrames(4);
    }
    void Restart() { DialogProbe::Clear(Time::frameCount()); }

    GameObject* canvas = nullptr;
    KelDialogManager* manager = nullptr;
};
} // namespace

TEST_F(DialogTest, OpenAndCloseTimeline) {
    struct Case {
        const char* what;
        const char* name;
        bool reuse;
        Lines open;
        Lines close;
    };
    // The routes differ in where OnEnableFS falls. A new object gets it one frame after OnSet, a
    // reused one before OnActive in the same frame. Loading takes one frame more than the pool,
    // which moves OnShow from F+3 to F+4.
    const Case cases[] = {
        {"pooled, first use", "ToastPopup", false,
         {"F+1 ToastPopup OnActive", "F+1 ToastPopup OnSet", "F+2 ToastPopup OnEnableFS", "F+3 ToastPopup OnShow",
          "F+3 Base OnFocus(false)"},
         {"F+0 ToastPopup OnFocus(false)", "F+0 ToastPopup OnHide", "F+2 ToastPopup OnDeactive", "F+2 ToastPopup disable",
          "F+2 callback"}},
        {"pooled, reuse", "ToastPopup", true,
         {"F+1 ToastPopup OnEnableFS", "F+1 ToastPopup OnActive", "F+1 ToastPopup OnSet", "F+3 ToastPopup OnShow",
          "F+3 Base OnFocus(false)"},
         {"F+0 ToastPopup OnFocus(false)", "F+0 ToastPopup OnHide", "F+2 ToastPopup OnDeactive", "F+2 ToastPopup disable",
          "F+2 callback"}},
        {"loaded", "Probe", false,
         {"F+2 Probe OnActive", "F+2 Probe OnSet", "F+3 Probe OnEnableFS", "F+4 Probe OnShow", "F+4 Base OnFocus(false)"},
         {"F+0 Probe OnFocus(false)", "F+0 Probe OnHide", "F+2 Probe OnDeactive", "F+2 Probe disable", "F+2 callback",
          "F+2 Probe destroyed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Base is opened first so that there is a previous top, whose loss of focus appears as the
        // last line of each open.
        OpenShown("Base");
        // One full open and close puts a used object back into the pool. The two frames are what a
        // close needs to finish.
        if (c.reuse) {
            OpenShown(c.name);
            manager->DoHide();
            Engine::StepFrames(2);
        }
        Restart();
        manager->DoShow(c.name, std::string("hello"), false, Noting("OnActive"), Noting("OnDeactive"));
        EXPECT_EQ(manager->StackPopUp(), Lines{"Base"}); // nothing happens in the frame of the request
        Engine::StepFrame();
        EXPECT_EQ(manager->StackPopUp(), (Lines{"Base", c.name})); // pushed before the object exists
        Engine::StepFrames(3);
        EXPECT_EQ(DialogProbe::log, c.open);
        GameObject* top = manager->GetTop();
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->GetComponent<DialogProbe>()->lastData, "hello");
        EXPECT_EQ(top->transform().parent(), manager->rootDialog());

        Restart();
        // The Ref tells after the close whether the object still exists, which the plain pointer
        // could not.
        Ref<GameObject> object(top);
        manager->DoHide(false, [] { DialogProbe::log.push_back("F+" + std::to_string(Time::frameCount() - DialogProbe::origin) + " callback"); });
        EXPECT_EQ(manager->StackPopUp(), Lines{"Base"});
        Engine::StepFrames(2);
        EXPECT_EQ(DialogProbe::log, c.close);
        EXPECT_EQ(manager->GetDialog(c.name), nullptr);
        EXPECT_TRUE(manager->CanOpenPopUp(c.name));
        // A pooled dialog waits in its pool; a loaded one is gone.
        EXPECT_EQ(static_cast<bool>(object), GlobalStrings::PoolOf(c.name) != "");

        // Base is closed too, so that the next case starts from an empty stack.
        manager->DoHide(); // Base
        Engine::StepFrames(2);
    }
}

TEST_F(DialogTest, SameNameTwiceInOneFrameGivesOneDialogAndAReopenWhileClosingIsDropped) {
    manager->DoShow("Probe");
    manager->DoShow("Probe");
    Engine::StepFrames(4);
    EXPECT_EQ(manager->StackPopUp(), Lines{"Probe"});
    EXPECT_EQ(Engine::FindObjectsOfType<DialogProbe>().size(), 1u);

    manager->DoHide();
    manager->DoShow("Probe"); // its check runs next frame, while the close is still running
    // An open needs four frames, so after six a reopen that had not been dropped would be visible.
    Engine::StepFrames(6);
    EXPECT_TRUE(manager->IsEmpty());
    EXPECT_TRUE(Engine::FindObjectsOfType<DialogProbe>().empty());
}

TEST_F(DialogTest, TopIsEmptyWhileLoadingAndAMissingTemplateLeavesTheStackAsItWas) {
    OpenShown("Base");
    manager->DoShow("Probe");
    Engine::StepFrame();
    EXPECT_EQ(manager->StackPopUp().back(), "Probe");
    // The name is on the stack from the first frame, but the object comes on the second. In
    // between, callers must expect a null top and no type, even though the stack is not empty.
    EXPECT_EQ(manager->GetTop(), nullptr);
    EXPECT_EQ(manager->GetTopDialogType(), std::nullopt);
    Engine::StepFrame();
    ASSERT_NE(manager->GetTop(), nullptr);
    EXPECT_EQ(manager->GetTopDialogType(), KelDialog::Type::Page);

    // "Missing" loads while "A" opens above it; only the missing name goes.
    manager->DoShow("Missing");
    Engine::StepFrame();
    manager->DoShow("A");
    Engine::StepFrames(4);
    EXPECT_EQ(manager->StackPopUp(), (Lines{"Base", "Probe", "A"}));

    // A pooled name whose pool has no such item goes the same way.
    manager->DoShow("RewardPopup");
    Engine::StepFrames(2);
    EXPECT_EQ(manager->StackPopUp(), (Lines{"Base", "Probe", "A"}));
    // And so does one whose pool does not exist.
    Pools::DestroyPool("PopupGame");
    manager->DoShow("PausePopup");
    Engine::StepFrames(2);
    EXPECT_EQ(manager->StackPopUp(), (Lines{"Base", "Probe", "A"}));
}

TEST_F(DialogTest, DialogClosedDuringItsLoadNeverAppearsAndOpensAgain) {
    int closed = 0;
    manager->DoShow("Probe");
    Engine::StepFrame();
    manager->DoHide(false, [&] { ++closed; }); // pops the name; no component yet
    Engine::StepFrame();                        // the load completes
    manager->DoShow("Probe");                   // a newer open of the same name...
    // The second request is made on F+2. The usual F+2, F+3 and F+4 of a loaded dialog therefore
    // fall on F+4, F+5 and F+6 in the log.
    Engine::StepFrames(4);
    EXPECT_EQ(closed, 0);
    // ...is the only one that appears: the first load made no copy at all.
    EXPECT_EQ(DialogProbe::log, (Lines{"F+4 Probe OnSet", "F+5 Probe OnEnableFS", "F+6 Probe OnShow"}));
    EXPECT_EQ(Engine::FindObjectsOfType<DialogProbe>().size(), 1u);
    EXPECT_EQ(manager->StackPopUp(), Lines{"Probe"});
}

TEST_F(DialogTest, CloseAllHidesTopFirstAndRemovesInTheSameOrder) {
    for (const char* name : {"A", "B", "C"}) OpenShown(name);
    Restart();
    EXPECT_TRUE(manager->CloseAllPopUp());
    EXPECT_TRUE(manager->IsEmpty());
    Engine::StepFrames(2);
    Lines hides, removals;
    // Closing also writes focus and disable lines, so the two orders of interest are picked out
    // before they are compared.
    for (auto& line : DialogProbe::log) {
        if (line.ends_with("OnHide")) hides.push_back(line);
        if (line.ends_with("destroyed")) removals.push_back(line);
    }
    EXPECT_EQ(hides, (Lines{"F+0 C OnHide", "F+0 B OnHide", "F+0 A OnHide"}));
    EXPECT_EQ(removals, (Lines{"F+2 C destroyed", "F+2 B destroyed", "F+2 A destroyed"}));
    // The result tells whether there was anything to close, so a second call on the empty stack
    // answers false.
    EXPECT_FALSE(manager->CloseAllPopUp());
}

TEST_F(DialogTest, DoHideMeOfALowerNameClosesOnlyThatDialog) {
    for (const char* name : {"A", "B", "C"}) OpenShown(name);
    int closed = 0;
    // A name that is not open is ignored together with its callback, which is why the count below
    // is 1 and not 2.
    manager->DoHideMe("Nope", false, [&] { ++closed; });
    manager->DoHideMe("A", false, [&] { ++closed; });
    Engine::StepFrames(2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(manager->StackPopUp(), (Lines{"B", "C"}));
    EXPECT_NE(manager->GetDialog("B"), nullptr);
    EXPECT_EQ(manager->GetDialog("A"), nullptr);
}

TEST_F(DialogTest, OpenAndCloseWriteTraceLines) {
    Trace::SetEcho(false);
    Trace::SetEnabled(true);
    OpenShown("Probe");
    manager->DoHide();
    Lines lines;
    for (auto& l : Trace::Lines())
        if (l.starts_with("dialog")) lines.push_back(l);
    // No frame is stepped after DoHide, so the close line has to be written inside the call
    // itself.
    EXPECT_EQ(lines, (Lines{"dialog open Probe", "dialog close Probe"}));
}

TEST_F(DialogTest, PreviousTopGoneBeforeTheShowIsSkipped) {
    OpenShown("Base");
    Restart();
    manager->DoShow("Probe");
    Engine::StepFrames(2);                            // Probe is set
    Engine::DestroyImmediate(manager->GetDialog("Base")); // the remembered previous top goes
    Engine::StepFrames(2);
    // Normally the previous top's OnFocus(false) follows OnShow. With Base gone nobody is left to
    // tell, so OnShow is the last line.
    EXPECT_EQ(DialogProbe::log.back(), "F+4 Probe OnShow");
}

TEST_F(DialogTest, RegistrationPutsPooledDialogsOnlyIntoTheirPool) {
    for (auto& [name, pool] : GlobalStrings::POPUP_NAME_TO_POOL_NAME) Register(name);
    for (auto& [name, pool] : GlobalStrings::POPUP_NAME_TO_POOL_NAME) {
        // A pooled dialog must not be loadable as a template as well, or it would have two
        // sources.
        EXPECT_EQ(Resources::Load("Prefabs/Dialog/" + name), nullptr) << name;
        EXPECT_TRUE(Pools::Get(pool)->HasItem(name)) << name;
    }
    EXPECT_NE(Resources::Load("Prefabs/Dialog/Probe"), nullptr);
}

TEST_F(DialogTest, DialogWithoutComponentStaysAndItsCloseNeverCallsBack) {
    DialogRegistry::Register("Bare", [](GameObject&) {});
    manager->DoShow("Bare");
    Engine::StepFrames(3);
    GameObject* bare = manager->GetTop();
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->activeSelf());
    EXPECT_EQ(manager->GetTopDialogType(), std::nullopt);

    int closed = 0;
    // The name leaves the stack at once, but without a dialog component the closing steps do not
    // run. The callback is still missing after four frames, twice what a normal close takes.
    manager->DoHide(false, [&] { ++closed; });
    Engine::StepFrames(4);
    EXPECT_TRUE(manager->IsEmpty());
    EXPECT_EQ(closed, 0);
    // The object is left where it was, still recorded: the name cannot open again.
    EXPECT_TRUE(Ref<GameObject>(bare));
    EXPECT_FALSE(manager->CanOpenPopUp("Bare"));
}

TEST_F(DialogTest, IsSceneActiveClosesEverythingWhenARecordedObjectIsGone) {
    for (const char* name : {"A", "B"}) OpenShown(name);
    EXPECT_TRUE(manager->IsSceneActive("A"));
    EXPECT_FALSE(manager->IsSceneActive("Nope"));
    // An inactive object and a destroyed one are treated differently: this one only answers false,
    // while the destroyed one further down makes the manager close the whole stack.
    manager->GetDialog("A")->SetActive(false);
    EXPECT_FALSE(manager->IsSceneActive("A")); // inactive: false, nothing closes
    EXPECT_EQ(manager->StackPopUp(), (Lines{"A", "B"}));

    Engine::DestroyImmediate(manager->GetDialog("A"));
    // Restarting after the removal keeps lines written by A's own destruction out of the
    // comparison below.
    Restart();
    EXPECT_FALSE(manager->IsSceneActive("A"));
    EXPECT_TRUE(manager->IsEmpty());
    EXPECT_EQ(DialogProbe::log, (Lines{"F+0 B OnFocus(false)", "F+0 B OnHide"}));
    Engine::StepFrames(2);
    EXPECT_EQ(manager->GetDialog("B"), nullptr);
}

TEST_F(DialogTest, ReopeningADialogWhoseObjectWasDestroyedClosesTheStackAndOpensAgain) {
    for (const char* name : {"A", "B"}) OpenShown(name);
    Engine::DestroyImmediate(manager->GetDialog("A")); // its name stays on the stack
    Restart();
    // The open finds A recorded but its object gone. It closes what is on the stack first, B
    // included, and then pushes A anew, all within the first frame.
    manager->DoShow("A");
    Engine::StepFrame(); // the first frame of the open
    EXPECT_EQ(DialogProbe::log, (Lines{"F+1 B OnFocus(false)", "F+1 B OnHide"}));
    EXPECT_EQ(manager->StackPopUp(), Lines{"A"}); // no stale name kept it out
    Engine::StepFrames(3);
    ASSERT_NE(manager->GetDialog("A"), nullptr);
    EXPECT_TRUE(manager->IsSceneActive("A"));
    EXPECT_EQ(manager->GetDialog("B"), nullptr);
    EXPECT_EQ(manager->StackPopUp(), Lines{"A"});
}
