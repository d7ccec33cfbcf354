/*
 * Checks two KelDialog helpers: the delayed action, whose time is tested every second frame, and
 * the typed read of dialog data.
 */
#include <memory>
#include <string>

#include "AppTestFixture.h"
#include "app/dialog/KelDialog.h"

using namespace drift;

namespace {
struct DelayDialog : KelDialog {
    // Frames between the call and the action, or -1 while it has not run.
    int firedAt = -1;
    void Delay(float seconds) {
        const int64_t from = Time::frameCount();
        StartRoutine(IEDelayAction([this, from] { firedAt = static_cast<int>(Time::frameCount() - from); }, seconds));
    }
};
class KelDialogTest : public AppTest {};
} // namespace

TEST_F(KelDialogTest, IEDelayActionTestsEverySecondFrame) {
    struct Case { float delay; int expectedFrame; };
    // 0.05 s is three frames, but the count is tested only on even frames.
    for (const Case& c : {Case{0, 0}, Case{-1, 0}, Case{0.05f, 4}, Case{1.0f / 30, 2}}) {
        Engine::StepFrame();
        auto* d = GameObject::Create("D")->AddComponent<DelayDialog>();
        // Delays of 0 and -1 run within this call, at frame 0. 1/30 s is two frames and fires on
        // 2.
        d->Delay(c.delay);
        Engine::StepFrames(6);
        EXPECT_EQ(d->firedAt, c.expectedFrame) << c.delay;
    }
}

TEST_F(KelDialogTest, DataAsTakesValuesAndSharedPointersOfItsOwnTypeOnly) {
    // The result is a pointer into the data, also when a shared pointer holds the value. A wrong
    // type or empty data gives null, so callers must test before reading.
    EXPECT_EQ(*KelDialog::DataAs<std::string>(std::any(std::string("x"))), "x");
    EXPECT_EQ(*KelDialog::DataAs<int>(std::any(std::make_shared<int>(4))), 4);
    EXPECT_EQ(KelDialog::DataAs<int>(std::any(std::string("x"))), nullptr);
    EXPECT_EQ(KelDialog::DataAs<int>(std::any()), nullptr);
}
