/*
 * Checks the two message boxes, ToastPopup and SystemToastPopup, by clicking their buttons through
 * the UI driver and stepping frames. Most tests open a box with OpenShown, read its labels and
 * buttons, and count or log what its actions did. The logs pin down an order that differs between
 * the two: ToastPopup leaves the stack before its action runs, while SystemToastPopup is still
 * open during its action. The last tests measure the pop-in, first with the game clock stopped and
 * then frame by frame.
 */
#include <string>
#include <vector>

#include "OverlayFixture.h"
#include "platform/tween/Ease.h"

using namespace drift;

namespace {
using Lines = std::vector<std::string>;

class MessageBoxTest : public OverlayTest {
protected:
    // Opens a box and steps until it has been shown.
    template <class T>
    T* OpenShown(const std::string& name, std::any data, DialogCallBackDelegate onActive = nullptr,
                 DialogCallBackDelegate onDeactive = nullptr) {
        // The data travels as std::any, so a wrong type compiles and shows up only when the box
        // reads it.
        manager->DoShow(name, std::move(data), true, std::move(onActive), std::move(onDeactive));
        Engine::StepFrames(5);
        return Dialog<T>(name);
    }
    // Flags and actions are independent: a flag alone shows its button, even when the action is
    // null.
    static ToastPopup::PopupData Box(const std::string& title, bool accept, NoParamCallback aAccept, bool decline = false,
                                     NoParamCallback aDecline = nullptr, bool cancel = false, NoParamCallback aCancel = nullptr) {
        return ToastPopup::PopupData(title, "message", accept, std::move(aAccept), decline, std::move(aDecline), cancel,
                                     std::move(aCancel));
    }
    static bool Active(const Ref<GameObject>& go) { return go && go->activeSelf(); }
};
} // namespace

TEST_F(MessageBoxTest, ToastPopupShowsItsTextsAndButtons) {
    // The order matters because the box is pooled: after the case with all three buttons, a button
    // that is not switched off again would still show in the next one.
    const struct {
        bool accept, decline, cancel;
    } cases[] = {{true, false, false}, {true, true, true}, {false, true, false}, {false, false, true}};
    for (const auto& c : cases) {
        ToastPopup* box = OpenShown<ToastPopup>("ToastPopup", Box("Title", c.accept, nullptr, c.decline, nullptr, c.cancel));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->_textTitle->text, "Title");
        EXPECT_EQ(box->_textMsg->text, "message");
        EXPECT_EQ(Active(box->_goAccept), c.accept);
        EXPECT_EQ(Active(box->_goDecline), c.decline);
        EXPECT_EQ(Active(box->_goCancel), c.cancel);
        manager->DoHide();
        Engine::StepFrames(3);
    }
}

TEST_F(MessageBoxTest, ToastPopupButtonClosesThenRunsItsAction) {
    Lines log;
    ToastPopup* box = nullptr;
    // Builds one logging action for each button. box is captured by reference because the actions
    // are made before OpenShown returns it.
    auto action = [&](const char* which) {
        return [&, which] {
            // Off the stack already, but the box is still there, closing.
            log.push_back(std::string(which) + (IsOpen("ToastPopup") ? " open" : " closing") +
                          (box->gameObject()->activeSelf() ? " alive" : " gone"));
        };
    };
    for (const char* button : {"Accept", "Decline", "Cancel"}) {
        box = OpenShown<ToastPopup>("ToastPopup", Box("t", true, action("accept"), true, action("decline"), true, action("cancel")));
        ASSERT_NE(box, nullptr);
        GameObject* target = std::string(button) == "Accept" ? box->_goAccept.Get()
                             : std::string(button) == "Decline" ? box->_goDecline.Get() : box->_goCancel.Get();
        ASSERT_TRUE(UIDriver::Click(target));
        EXPECT_EQ(Audio::CountPlaying("Click"), 1) << button;
        Engine::StepFrames(3);
        EXPECT_FALSE(IsOpen("ToastPopup"));
        // The sound is stopped so that the count for the next button starts from zero again.
        Audio::StopByName("Click");
    }
    EXPECT_EQ(log, (Lines{"accept closing alive", "decline closing alive", "cancel closing alive"}));
}

TEST_F(MessageBoxTest, ToastPopupActionOpeningAnotherToastPopupIsDropped) {
    int secondActive = 0;
    ToastPopup* box = OpenShown<ToastPopup>("ToastPopup", Box("first", true, [&] {
        manager->DoShow("ToastPopup", Box("second", true, nullptr), true, [&](KelDialog*) { ++secondActive; });
    }));
    ASSERT_TRUE(UIDriver::Click(box->_goAccept.Get()));
    Engine::StepFrames(10);
    EXPECT_FALSE(IsOpen("ToastPopup"));
    // The second request comes while the first box is still closing and is dropped, not queued:
    // its callback never runs and the old title stays.
    EXPECT_EQ(secondActive, 0);
    EXPECT_EQ(box->_textTitle->text, "first");
}

TEST_F(MessageBoxTest, NotEnoughMoneyFormNeverRunsTheAd) {
    int accepted = 0, ads = 0;
    // In this form the last argument only decides which buttons show. With it there are accept and
    // cancel; with null, as below, decline shows too. It is kept in neither the decline nor the
    // cancel action.
    const ToastPopup::PopupData withAd("title", "msg", [&] { ++accepted; }, [&] { ++ads; });
    EXPECT_TRUE(withAd.acceptButton);
    EXPECT_TRUE(withAd.cancelButton);
    EXPECT_FALSE(withAd.declineButton);
    EXPECT_FALSE(withAd.actionDecline || withAd.actionCancel);
    const ToastPopup::PopupData withoutAd("title", "msg", [&] { ++accepted; }, nullptr);
    EXPECT_TRUE(withoutAd.acceptButton && withoutAd.cancelButton && withoutAd.declineButton);

    for (bool accept : {true, false}) {
        ToastPopup* box = OpenShown<ToastPopup>("ToastPopup", withAd);
        EXPECT_TRUE(Active(box->_goAccept));
        EXPECT_TRUE(Active(box->_goCancel));
        EXPECT_FALSE(Active(box->_goDecline));
        box->DoGoBack(); // the back path runs the (empty) cancel action
        ASSERT_TRUE(UIDriver::Click(accept ? box->_goAccept.Get() : box->_goCancel.Get()));
        Engine::StepFrames(3);
    }
    // Both rounds go back once, and the box is still there to be clicked afterwards. Only the
    // first round clicks accept, so the count is 1.
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(ads, 0);
}

TEST_F(MessageBoxTest, ToastPopupKeepsItsDataWhenGivenSomethingElse) {
    ToastPopup* box = OpenShown<ToastPopup>("ToastPopup", Box("kept", true, nullptr));
    manager->DoHide();
    Engine::StepFrames(3);
    // Data of another type is ignored, and the pooled box shows what it was last given.
    box = OpenShown<ToastPopup>("ToastPopup", std::string("not a PopupData"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->_textTitle->text, "kept");
}

TEST_F(MessageBoxTest, SystemToastPopupRunsItsActionBeforeTheClose) {
    Lines log;
    auto note = [&](const char* which) {
        return [&, which] {
            log.push_back(std::string(which) + (IsOpen("SystemToastPopup") ? " open" : " closing"));
        };
    };
    for (bool ok : {true, false}) {
        auto* box = OpenShown<SystemToastPopup>(
            "SystemToastPopup", SystemToastPopup::PopupData("Update required", "OK", "No", note("ok"), note("no")));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->_textMsg->text, "Update required");
        EXPECT_EQ(box->_textOk->text, "OK");
        EXPECT_EQ(box->_textNo->text, "No");
        // A Ref, not a plain pointer, because the object is destroyed below and the Ref then reads
        // as false.
        Ref<GameObject> root = box->gameObject();
        ASSERT_TRUE(UIDriver::Click(ok ? box->_goYes.Get() : box->_goNo.Get()));
        // Checked before any frame is stepped, so the click itself must hide the box and take it
        // off the stack.
        EXPECT_FALSE(root->activeSelf()); // deactivated at once
        EXPECT_FALSE(IsOpen("SystemToastPopup"));
        Engine::StepFrames(3);
        EXPECT_FALSE(root); // not pooled: destroyed on close
    }
    EXPECT_EQ(log, (Lines{"ok open", "no open"}));
}

TEST_F(MessageBoxTest, SystemToastPopupWithoutNoLabelHasOneButton) {
    auto* box = OpenShown<SystemToastPopup>("SystemToastPopup",
                                            SystemToastPopup::PopupData("Maintenance", "OK", "", nullptr, nullptr));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(Active(box->_goYes));
    EXPECT_FALSE(Active(box->_goNo));
    ASSERT_TRUE(UIDriver::Click(box->_goYes.Get())); // no action: just closes
    Engine::StepFrames(3);
    EXPECT_TRUE(manager->StackPopUp().empty());
}

TEST_F(MessageBoxTest, PopInIsUnscaledForToastPopupAndScaledForSystemToastPopup) {
    // At time scale 0 anything on the scaled clock stands still. 20 frames are more than the 12 a
    // pop-in takes, so ToastPopup reaches 1 while SystemToastPopup stays at its starting 0.1.
    Time::SetTimeScale(0);
    const struct {
        const char* name;
        std::any data;
        float scaleAfter;
    } cases[] = {
        {"ToastPopup", Box("t", true, nullptr), 1.0f},
        {"SystemToastPopup", SystemToastPopup::PopupData("m", "OK", "", nullptr, nullptr), 0.1f},
    };
    for (const auto& c : cases) {
        manager->DoShow(c.name, c.data, true);
        Engine::StepFrames(20);
        GameObject* go = manager->GetDialog(c.name);
        ASSERT_NE(go, nullptr) << c.name;
        Ref<GameObject> contents = std::string(c.name) == "ToastPopup" ? go->GetComponent<ToastPopup>()->_rtContents
                                                                        : go->GetComponent<SystemToastPopup>()->_rtContents;
        EXPECT_NEAR(contents->transform().localScale().x, c.scaleAfter, 1e-5) << c.name;
        manager->DoHide();
        Engine::StepFrames(3);
    }
}

TEST_F(MessageBoxTest, ToastPopupPopsInOverAFifthOfASecondOutBack) {
    manager->DoShow("ToastPopup", Box("t", true, nullptr), true);
    // First use of a pooled box: it starts (and pops in) two frames after the request.
    Engine::StepFrames(2);
    ToastPopup* box = Dialog<ToastPopup>("ToastPopup");
    ASSERT_NE(box, nullptr);
    Transform& panel = box->_rtContents->transform();
    const float from = 0.1f;
    // The scale is read before each step, so frame 1 is the state the two steps above left. Frame
    // 6 is t = 0.5 and frame 12 is t = 1. OutBack rises above 1 on the way, so the panel is
    // briefly larger than its final size.
    for (int frame = 1; frame <= 12; ++frame) {
        const float t = std::min(1.0f, frame / 12.0f);
        EXPECT_NEAR(panel.localScale().x, from + (1 - from) * Easing::Evaluate(Ease::OutBack, t), 1e-4) << frame;
        Engine::StepFrame();
    }
    EXPECT_FLOAT_EQ(panel.localScale().x, 1.0f);
}
