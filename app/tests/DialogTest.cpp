#include <string>
#include <vector>

#include "AppTestFixture.h"
#include "DialogProbe.h"
#include "app/dialog/KelDialogManager.h"

using namespace drift;

namespace {
using Lines = std::vector<std::string>;

class DialogTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        canvas = GameObject::CreateUI("Canvas_UI");
        GameObject* pages = GameObject::CreateUI("RootDialog", &canvas->transform());
        GameObject* popups = GameObject::CreateUI("RootPopup", &canvas->transform());
        manager = canvas->AddComponent<KelDialogManager>();
        manager->SetRoots(&pages->transform(), &popups->transform());
        for (const char* name : {"Base", "Probe", "A", "B", "C"}) RegisterLoaded(name);
        Engine::StepFrame();
        DialogProbe::Clear(Time::frameCount());
    }

    static void RegisterLoaded(const std::string& name, KelDialog::Type type = KelDialog::Type::Page) {
        Resources::RegisterTemplate("Prefabs/Dialog/" + name, [type](GameObject& root) {
            root.AddComponent<DialogProbe>()->SetDialogType(type);
        }, true);
    }
    // Opens and steps until the dialog has been shown.
    void OpenShown(const std::string& name) {
        manager->DoShow(name);
        Engine::StepFrames(4);
    }
    void Restart() { DialogProbe::Clear(Time::frameCount()); }

    GameObject* canvas = nullptr;
    KelDialogManager* manager = nullptr;
};
} // namespace

TEST_F(DialogTest, LoadedDialogTimeline) {
    OpenShown("Base");
    Restart();
    int closed = 0;
    manager->DoShow("Probe", std::string("hello"));
    EXPECT_EQ(manager->StackPopUp(), Lines{"Base"}); // nothing happens in the frame of the request
    Engine::StepFrame();
    EXPECT_EQ(manager->StackPopUp(), (Lines{"Base", "Probe"}));
    Engine::StepFrames(3);
    EXPECT_EQ(DialogProbe::log, (Lines{"F+2 Probe OnSet", "F+3 Probe OnEnableFS", "F+4 Probe OnShow",
                                       "F+4 Base OnFocus(false)"}));
    EXPECT_EQ(manager->GetTop()->GetComponent<DialogProbe>()->lastData, "hello");
    EXPECT_EQ(manager->GetTop()->transform().parent()->gameObject()->name(), "RootDialog");

    Restart();
    manager->DoHide(false, [&] { ++closed; });
    EXPECT_EQ(DialogProbe::log, (Lines{"F+0 Probe OnFocus(false)", "F+0 Probe OnHide"}));
    EXPECT_EQ(manager->StackPopUp(), Lines{"Base"});
    Engine::StepFrame();
    EXPECT_EQ(closed, 0);
    Engine::StepFrame();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(DialogProbe::log, (Lines{"F+0 Probe OnFocus(false)", "F+0 Probe OnHide", "F+2 Probe disable",
                                       "F+2 Probe destroyed"}));
    EXPECT_EQ(manager->GetDialog("Probe"), nullptr);
    EXPECT_TRUE(manager->CanOpenPopUp("Probe"));
}

TEST_F(DialogTest, SameNameTwiceInOneFrameGivesOneDialogAndAReopenWhileClosingIsDropped) {
    manager->DoShow("Probe");
    manager->DoShow("Probe");
    Engine::StepFrames(4);
    EXPECT_EQ(manager->StackPopUp(), Lines{"Probe"});
    EXPECT_EQ(Engine::FindObjectsOfType<DialogProbe>().size(), 1u);

    manager->DoHide();
    manager->DoShow("Probe"); // its check runs next frame, while the close is still running
    Engine::StepFrames(6);
    EXPECT_TRUE(manager->IsEmpty());
    EXPECT_TRUE(Engine::FindObjectsOfType<DialogProbe>().empty());
}

TEST_F(DialogTest, TopIsEmptyWhileLoadingAndAMissingTemplateLeavesTheStackAsItWas) {
    OpenShown("Base");
    manager->DoShow("Probe");
    Engine::StepFrame();
    EXPECT_EQ(manager->StackPopUp().back(), "Probe");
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
}

TEST_F(DialogTest, DialogClosedDuringItsLoadNeverAppearsAndOpensAgain) {
    int closed = 0;
    manager->DoShow("Probe");
    Engine::StepFrame();
    manager->DoHide(false, [&] { ++closed; }); // pops the name; no component yet
    Engine::StepFrame();                        // the load completes
    manager->DoShow("Probe");                   // a newer open of the same name...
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
    for (auto& line : DialogProbe::log) {
        if (line.ends_with("OnHide")) hides.push_back(line);
        if (line.ends_with("destroyed")) removals.push_back(line);
    }
    EXPECT_EQ(hides, (Lines{"F+0 C OnHide", "F+0 B OnHide", "F+0 A OnHide"}));
    EXPECT_EQ(removals, (Lines{"F+2 C destroyed", "F+2 B destroyed", "F+2 A destroyed"}));
    EXPECT_FALSE(manager->CloseAllPopUp());
}

TEST_F(DialogTest, DoHideMeOfALowerNameClosesOnlyThatDialog) {
    for (const char* name : {"A", "B", "C"}) OpenShown(name);
    int closed = 0;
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
    EXPECT_EQ(lines, (Lines{"dialog open Probe", "dialog close Probe"}));
}

TEST_F(DialogTest, PreviousTopGoneBeforeTheShowIsSkipped) {
    OpenShown("Base");
    Restart();
    manager->DoShow("Probe");
    Engine::StepFrames(2);                            // Probe is set
    Engine::DestroyImmediate(manager->GetDialog("Base")); // the remembered previous top goes
    Engine::StepFrames(2);
    EXPECT_EQ(DialogProbe::log.back(), "F+4 Probe OnShow");
}
