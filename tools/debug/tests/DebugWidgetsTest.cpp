/*
 * Checks the debug widgets by stepping frames on a fake clock and reading back the GUI commands
 * that were recorded. The fixture resets process state around each test, because the console, the
 * clock, the messages and the layer registry are reached through statics. Timed behaviour is
 * expressed as frame counts at 60 frames a second, and the last test loads the widgets together in
 * their scene.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/reset/ProcessReset.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Text.h"
#include "tools/debug/DebugWidgets.h"
#include "tools/debug/DrawFPS.h"
#include "tools/debug/KelDebug.h"
#include "tools/scenes/ToolScenes.h"

using namespace drift;

namespace {

class DebugWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset also runs before the test, so statics left by whatever ran earlier in the
        // process cannot leak in.
        ProcessReset::Run();
        // A fixed screen size makes the expected message rectangles independent of the machine.
        Canvas::SetScreenSizeOverride({1920, 1080});
    }
    void TearDown() override { ProcessReset::Run(); }
    // Picks the recorded commands of one kind and keeps their order, which the tests rely on when
    // they index labels.
    static std::vector<GuiCommand> Of(GuiCommandKind kind) {
        std::vector<GuiCommand> out;
        for (const auto& c : Gui::Recorded())
            if (c.kind == kind) out.push_back(c);
        return out;
    }
    // As a member it is constructed before SetUp runs and outlives TearDown, so both resets happen
    // with the fake clock in existence.
    FakeClock clock;
};

TEST_F(DebugWidgetsTest, FrameRateTextAndColour) {
    struct Case {
        float rate;
        int decimals;
        // The cases cover plain rounding, clamping from above (12 becomes 10), clamping from below
        // (-1 becomes 0, so 59.6 rounds to 60) and a round up to 30. That last rate is still red
        // below, since the colour is chosen from the unrounded value.
        const char* text;
    } cases[] = {{59.94f, 1, "59.9"}, {60, 12, "60.0000000000"}, {59.6f, -1, "60"}, {29.9f, 0, "30"}};
    for (const Case& c : cases) EXPECT_EQ(DrawFPS::RateText(c.rate, c.decimals), c.text) << c.rate;
    EXPECT_EQ(DrawFPS::RateColor(30), Color::green());
    EXPECT_EQ(DrawFPS::RateColor(29.9f), Color::red());
    EXPECT_EQ(DrawFPS::RateColor(10.01f), Color::red());
    EXPECT_EQ(DrawFPS::RateColor(10), DrawFPS::RateColor(0)); // yellow at 10 and below
    EXPECT_NE(DrawFPS::RateColor(10), Color::red());
}

TEST_F(DebugWidgetsTest, FrameRateWindowMeasuresEveryHalfSecondAfterAFirstPassOverNoFrames) {
    auto* fps = GameObject::Create("Fps")->AddComponent<DrawFPS>();
    Engine::StepFrame();
    EXPECT_EQ(fps->text(), "NaN"); // float 0 / 0 of the first pass
    auto windows = Of(GuiCommandKind::Window);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].windowId, 9001);
    EXPECT_EQ(windows[0].rect, (Rect{10, 10, 75, 50}));
    // Half a second is 30 frames; the extra one gives the routine's wait room to end.
    Engine::StepFrames(31); // 0.5 s at 1/60 s
    EXPECT_EQ(fps->text(), "60.0");
    EXPECT_EQ(fps->color(), Color::green());
    auto labels = Of(GuiCommandKind::Label);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.back().text, "60.0 FPS");
    EXPECT_EQ(labels.back().color, Color::green()); // the window is drawn in the rate's colour
}

TEST_F(DebugWidgetsTest, ConsoleShowsAFramesMessagesTogetherAndStartsAgainAfterADraw) {
    KelDebug::DebugOnScreen("first");
    KelDebug::DebugOnScreen("second message");
    KelConsole* console = KelDebug::Console();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->gameObject()->name(), "MMConsole");
    Engine::StepFrame();
    auto box = Of(GuiCommandKind::Box);
    ASSERT_EQ(box.size(), 1u);
    // The longer message has 14 characters and there are two lines.
    EXPECT_EQ(box[0].rect, (Rect{10, 10, 6 * 14 + 20, 16 * 2 + 20}));
    EXPECT_EQ(Of(GuiCommandKind::Label).at(0).text, "first\nsecond message\n");
    EXPECT_EQ(Of(GuiCommandKind::Label).at(0).style.fontSize, 10);
    // The step above drew the console, so this message replaces the two earlier ones instead of
    // joining them.
    KelDebug::DebugOnScreen("L", std::nullopt);
    EXPECT_EQ(console->messageStack(), "<b>L</b> : \n");
    EXPECT_EQ(console->numberOfMessages(), 1);
    // The tags are counted too: 3 for the opening tag, 1 for L, 4 for the closing tag and 3 for
    // the separator make 11.
    EXPECT_EQ(console->largestMessageLength(), 11);
    console->SetMessage("only");
    EXPECT_EQ(console->messageStack(), "only");
    EXPECT_EQ(console->largestMessageLength(), 11); // kept
}

// The messages are added at frames 0, 60 and 120, so they are due to go at about frames 180, 240
// and 300. The checks fall at frames 121, 181 and 301, just after the third is added, after the
// first expires and after the last expires.
TEST_F(DebugWidgetsTest, MessagesVanishThreeSecondsAfterEachOldestFirst) {
    GameMessage* m = GameMessage::Instance();
    ASSERT_NE(m, nullptr);
    m->DisplayMessage({100, 200, 0}, "a");
    Engine::StepFrames(60);
    m->DisplayMessage({100, 200, 0}, "b");
    Engine::StepFrames(60);
    m->DisplayMessage({100, 200, 0}, "c");
    Engine::StepFrame();
    auto labels = Of(GuiCommandKind::Label);
    ASSERT_EQ(labels.size(), 6u); // each twice: black, then white 2 units up and left
    EXPECT_EQ(labels[0].style.textColor, Color::black());
    // The white copy is moved from (100, 200) to (98, 198); its size equals the screen's width and
    // half its height.
    EXPECT_EQ(labels[1].rect, (Rect{98, 198, 1920, 540}));
    EXPECT_EQ(labels[0].depth, -99);
    Engine::StepFrames(60); // 3 s after "a"
    ASSERT_EQ(m->msgList.size(), 2u);
    EXPECT_EQ(m->msgList[0].msg, "b");
    Engine::StepFrames(120);
    EXPECT_TRUE(m->msgList.empty());
}

TEST_F(DebugWidgetsTest, ClockShowsItsFirstTextEightSecondsAfterEnabling) {
    DebugWidgets::RegisterTemplates();
    Debug_TimeUpdate* clockWidget = Debug_TimeUpdate::instance();
    ASSERT_NE(clockWidget, nullptr);
    EXPECT_EQ(Debug_TimeUpdate::instance(), clockWidget);
    EXPECT_EQ(clockWidget->gameObject()->name(), "Debug_TimeUpdate");
    // The first text needs the 5 s start delay plus one 3 s wait, 480 frames in all. Stopping at
    // 479 shows that it does not come early.
    Engine::StepFrames(8 * 60 - 1);
    EXPECT_EQ(clockWidget->_textTime->text, "");
    Engine::StepFrame();
    EXPECT_EQ(clockWidget->_textTime->text, Debug_TimeUpdate::NowText());
}

TEST_F(DebugWidgetsTest, LayerRegistryAnswersItsDefaultsBeforeInitAndNamesAfter) {
    EXPECT_EQ(LayerManager::LayerPlatform(), 9);
    EXPECT_EQ(LayerManager::LayerOverlay(), 12);
    EXPECT_EQ(LayerManager::LayerMiscUIOverlay(), 27);
    EXPECT_EQ(LayerManager::LayerTerrain(), 8);
    LayerManager::Init();
    // The second call must not add another registry, which the count of one below confirms.
    LayerManager::Init();
    ASSERT_NE(LayerManager::registered(), nullptr);
    EXPECT_EQ(Engine::FindObjectsOfType<LayerManager>().size(), 1u);
    EXPECT_EQ(LayerManager::registered()->Hud, LayerManager::LayerHUD());
    EXPECT_GE(LayerManager::LayerInGame(), 0);
    // Changing the field on the registered object shows that the getter reads the live registry
    // and not a fixed 9.
    LayerManager::registered()->layerPlatform = 3;
    EXPECT_EQ(LayerManager::LayerPlatform(), 3);
}

TEST_F(DebugWidgetsTest, TheTestSceneShowsTheFrameRateClockMessagesAndConsole) {
    DebugWidgets::Register();
    ToolScenes::RegisterAll();
    SceneManager::LoadScene(DebugWidgets::kTestScene);
    // Runs two frames past the 8 s at which the clock writes its first text.
    Engine::StepFrames(8 * 60 + 2);
    EXPECT_FALSE(Engine::FindObjectsOfType<DrawFPS>().empty());
    EXPECT_NE(Debug_TimeUpdate::instance()->_textTime->text, "");
    bool window = false, console = false;
    for (const auto& c : Gui::Recorded()) {
        // The flags gather matches over the whole recording, so the order in which the widgets
        // draw does not matter.
        window |= c.kind == GuiCommandKind::Window && c.windowId == 9001;
        console |= c.kind == GuiCommandKind::Label && c.text.find("Console ready") != std::string::npos;
    }
    EXPECT_TRUE(window);
    EXPECT_TRUE(console);
}

} // namespace
