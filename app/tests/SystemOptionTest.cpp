/*
 * Checks how SystemOption loads, changes and stores settings, how it sets up the device and the
 * frame rate, and how LocalCode turns language names into codes. The settings tests usually
 * prepare the preference store, build an option, call Load, and then compare the option's getters
 * with the stored keys. Both sides are checked because a getter can hold a default that was not
 * written to the store. The store, clock, language and device are reached through static calls, so
 * the fixture gives each test its own folder and tests set any shared state they depend on.
 */
#include <filesystem>
#include <random>

#include "AppTestFixture.h"
#include "app/audio/AudioContainer.h"
#include "app/audio/AudioManager.h"
#include "app/overlay/FrameRateSettings.h"
#include "app/settings/LocalCode.h"
#include "app/settings/SystemOption.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/device/Device.h"
#include "platform/fs/Folders.h"
#include "platform/l10n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"

using namespace drift;

namespace {

class SystemOptionTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        std::random_device rd;
        // The random suffix keeps a preference file left by an earlier run from being read as this
        // test's starting state.
        dir = std::filesystem::temp_directory_path() / ("drift-settings-test-" + std::to_string(rd()));
        Folders::SetPersistentDataPath(dir);
        // The folder has to be in place before a test touches a key, so that what it writes lands
        // in the folder removed at the end.
        Preferences::Reset();
        AudioContainer::RegisterTemplate();
    }
    void TearDown() override {
        // Ends the fake time a test may have set, so the next test does not start on it.
        Clock::Reset();
        AppTest::TearDown();
        // With an error code, remove_all reports a failure there instead of throwing, so a folder
        // that cannot be removed does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A restart: the store read again from its file, a fresh audio facade and record.
    SystemOption Restart() {
        Preferences::Reload();
        return SystemOption();
    }
    std::filesystem::path dir;
};

TEST_F(SystemOptionTest, AFreshLoadKeepsTheDefaultVolumesUnstoredAndStoresTheLanguage) {
    struct Case {
        const char* startLanguage;
        int stored;
    };
    for (Case c : {Case{"English", 1}, Case{"Korean", 2}, Case{"Japanese", 0}}) {
        // Each pass has to look like a first start. Without this the Korean pass would find the 1
        // stored by the English pass and load that instead.
        Preferences::DeleteAll();
        Localization::SetCurrentLanguage(c.startLanguage);
        SystemOption option;
        option.Load();
        EXPECT_FLOAT_EQ(option.GetMusicVolue(), 0.6f);
        EXPECT_FLOAT_EQ(option.GetSoundVolue(), 0.8f);
        // The getters alone could not tell a default from a stored 0.6, so the missing keys are
        // checked too.
        EXPECT_FALSE(Preferences::HasKey("Music"));
        EXPECT_FALSE(Preferences::HasKey("Sound"));
        EXPECT_EQ(option.controllType(), 0);
        EXPECT_FALSE(option.HideDriftGauge() || option.HideGarageGuide() || option.HideGhostCar() || option.ExpertMode());
        // The fallback of -1 is not an expected code, so a missing key cannot pass for the 0 that
        // Japanese stores.
        EXPECT_EQ(Preferences::GetInt("Language", -1), c.stored) << c.startLanguage;
        EXPECT_EQ(option.Language(), c.stored);
    }
}

TEST_F(SystemOptionTest, SaveWritesEveryKeyAndTheRecordSurvivesARestart) {
    SystemOption option;
    option.Load();
    option.SetMusicVolume(0.25f, false);
    option.SetSoundVolume(0.5f, false);
    option.SetLanguage(static_cast<int>(SystemOption::LanguageType::German));
    option.SetcontrollType(1);
    option.SetHideDriftGauge(true);
    option.SetExpertMode(true);
    option.SetLoginType(1);
    option.SetLoginArg("0f8e2a1c-3b4d-4e5f-8a9b-0c1d2e3f4a5b");

    // No Save call comes before these reads: the setters alone must have written the keys,
    // including Quality and HideGarageGuide, which nothing above has set.
    EXPECT_EQ(Preferences::GetInt("Quality", -1), 0);
    EXPECT_EQ(Preferences::GetInt("Controll", -1), 1);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("Music"), 0.25f);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("Sound"), 0.5f);
    EXPECT_EQ(Preferences::GetString("CreateAccountTime"), "0");
    EXPECT_EQ(Preferences::GetInt("Language"), 10);
    // SetHideDriftGauge stores under this differently named key. Changing the key would lose the
    // choice in stores already written.
    EXPECT_EQ(Preferences::GetInt("HideShortBoostGauge", -1), 1);
    EXPECT_EQ(Preferences::GetInt("HideGarageGuide", -1), 0);
    EXPECT_EQ(Preferences::GetInt("HideGhostCar", -1), 0);
    EXPECT_EQ(Preferences::GetInt("ExpertMode", -1), 1);
    EXPECT_EQ(Preferences::GetInt("LoginType"), 1);

    // An empty custom id never overwrites the stored one.
    option.SetLoginArg("");
    EXPECT_EQ(Preferences::GetString("LoginArg"), "0f8e2a1c-3b4d-4e5f-8a9b-0c1d2e3f4a5b");

    SystemOption again = Restart();
    again.Load();
    EXPECT_EQ(again.controllType(), 1);
    EXPECT_TRUE(again.HideDriftGauge());
    EXPECT_TRUE(again.ExpertMode());
    EXPECT_FALSE(again.HideGhostCar());
    EXPECT_FLOAT_EQ(again.GetMusicVolue(), 0.25f);
    EXPECT_EQ(again.Language(), 10);
    EXPECT_EQ(Localization::CurrentLanguage(), "German");
    EXPECT_EQ(again.LoginArg(), "0f8e2a1c-3b4d-4e5f-8a9b-0c1d2e3f4a5b");
    // Saving straight after a load must write back what was loaded. If Load had missed the control
    // type, the key would fall from 1 to 0 here.
    again.Save();
    EXPECT_EQ(Preferences::GetInt("Controll"), 1);
}

TEST_F(SystemOptionTest, TheCustomIdComesBackOnlyForACustomSignInOrItsReload) {
    for (int type = 0; type <= 6; ++type) {
        // Written anew for each type, so a pass that hands out no id cannot affect the next. Type
        // 0 gives an empty id, and type 1 must still find the stored one.
        Preferences::SetString("LoginArg", "stored-id");
        Preferences::SetInt("LoginType", type);
        SystemOption option;
        option.Load();
        EXPECT_EQ(option.LoginType(), type);
        EXPECT_EQ(option.LoginArg(), type == 1 || type == 4 ? "stored-id" : "") << type;
    }
}

TEST_F(SystemOptionTest, AStoredLanguageThatIsNoneOrUnknownLeavesTheLanguageAlone) {
    // 0 is the code for none, and the others match no language; 11 is one past German's 10.
    // Loading 11 keeps Japanese, makes the option report 0 and replaces the stored 11 with 0.
    for (int stored : {0, 11, 99, -3}) {
        Localization::SetCurrentLanguage("Japanese");
        Preferences::SetInt("Language", stored);
        SystemOption option;
        option.Load();
        EXPECT_EQ(Localization::CurrentLanguage(), "Japanese") << stored;
        EXPECT_EQ(option.Language(), 0) << stored;
        EXPECT_EQ(Preferences::GetInt("Language", -1), 0) << stored;
    }
}

TEST_F(SystemOptionTest, CreateAccountTimeIsWrittenOnce) {
    SystemOption option;
    option.SetCreateAccountTime(5'000'000);
    EXPECT_EQ(Preferences::GetString("CreateAccountTime"), "5000000");
    // Only the first time counts: once 5000000 is held, a later value changes neither the option
    // nor the key.
    option.SetCreateAccountTime(9'000'000);
    EXPECT_EQ(option.CreateAccountTime(), 5'000'000);
    EXPECT_EQ(Preferences::GetString("CreateAccountTime"), "5000000");
    // Text that is no number must load as 0, the same value as an account time that was not set,
    // rather than fail.
    Preferences::SetString("CreateAccountTime", "not ticks");
    SystemOption again;
    again.Load();
    EXPECT_EQ(again.CreateAccountTime(), 0);
}

TEST_F(SystemOptionTest, DoNotShowAgainRunsForItsDaysFromTodaysMidnight) {
    const std::int64_t midnight = *Calendar::ToTicks(2026, 3, 10);
    // The choice is made at 15:00 so that counting from midnight and counting from the moment of
    // the choice give different ends: 17 March at 00:00, not at 15:00.
    Clock::SetFake(midnight + 15 * TicksPerHour);
    SystemOption option;

    // The operator notices ask without creating the key.
    EXPECT_FALSE(option.PeekDoNowShowAgain("notice-7", 7));
    EXPECT_FALSE(Preferences::HasKey("DoNotShowAgainnotice-7"));

    // Unlike the peek, this call stores today's midnight when the key is missing and answers true.
    // Asking is therefore already a change, and the peek after it answers true as well.
    EXPECT_TRUE(option.GetDoNowShowAgain("notice-7", 7));
    EXPECT_EQ(Preferences::GetString("DoNotShowAgainnotice-7"), std::to_string(midnight));
    EXPECT_TRUE(option.PeekDoNowShowAgain("notice-7", 7));
    // The end is exclusive: with 7 days from 10 March, the last tick of 16 March still counts and
    // the first tick of 17 March does not.
    Clock::SetFake(midnight + 7 * TicksPerDay - 1);
    EXPECT_TRUE(option.GetDoNowShowAgain("notice-7", 7));
    Clock::SetFake(midnight + 7 * TicksPerDay);
    EXPECT_FALSE(option.GetDoNowShowAgain("notice-7", 7));
    // The expired call above must not have started a new period, or this peek would answer true.
    EXPECT_FALSE(option.PeekDoNowShowAgain("notice-7", 7));

    // A limited deal counts only with its "_Notify" entry in the progress record.
    option.SetDoNowShowAgain("deal_9");
    EXPECT_FALSE(option.GetDoNowShowAgainForLimitedDeal("deal_9", 7));
    QV_StoredDataInfo entry;
    entry.Id = "deal_9_Notify";
    PF_PlayerData::PlayerData.storedData.push_back(entry);
    EXPECT_TRUE(option.GetDoNowShowAgainForLimitedDeal("deal_9", 7));

    // A name that was not saved before reads as 0, for times and for data alike.
    EXPECT_EQ(option.GetSaveTime("FreeLootbox"), 0);
    option.SaveTime("FreeLootbox", 123456789);
    EXPECT_EQ(option.GetSaveTime("FreeLootbox"), 123456789);
    EXPECT_EQ(option.GetSaveData("x"), 0);
    option.SaveData("x", 4);
    EXPECT_EQ(Preferences::GetInt("SaveData_x"), 4);
    EXPECT_FALSE(option.GetTermOfUse());
    option.SetTermOfUse();
    EXPECT_EQ(Preferences::GetString("TermOfUse"), "OK");
    option.SetReviewState(2);
    EXPECT_EQ(Preferences::GetInt("ReviewState"), 2);
}

TEST_F(SystemOptionTest, DeviceSetUpsActOnTheDeviceAndTakeOverTheFrameRate) {
    Device::SetScreen(2400, 1080, 160.0f);
    SystemOption option;
    option.SetDragThreshold();
    // The threshold follows the density: 31 / 160 and 82 / 420 are both about 0.19 inch, so the
    // finger travels nearly the same distance on either screen.
    EXPECT_EQ(Device::DragThreshold(), 31);
    Device::SetScreen(1280, 720, 420.0f);
    option.SetDragThreshold();
    EXPECT_EQ(Device::DragThreshold(), 82);

    Device::SetScreen(2400, 1080, 160.0f);
    option.SetupResolution();
    EXPECT_EQ(Device::SleepTimeout(), 180);
    EXPECT_EQ(Device::ResolutionWidth(), 2400);
    EXPECT_EQ(Device::ResolutionHeight(), 1080);
    EXPECT_TRUE(Device::FullScreen());

    // Counts each call and then forwards it. The counts show that the call came through
    // FrameRateSettings, and the forwarding is what lets the device values below change.
    struct Recording : SystemOption {
        int full = 0, half = 0;
        void SetupFullFPS() override { ++full; SystemOption::SetupFullFPS(); }
        void SetupHalfFPS() override { ++half; SystemOption::SetupHalfFPS(); }
    };
    auto installed = std::make_shared<Recording>();
    FrameRateSettings::SetCurrent(installed);
    // Half goes first, so the device is known to hold 30 and 2 before the full set-up has to bring
    // it to 60 and 1.
    FrameRateSettings::Current().SetupHalfFPS();
    EXPECT_EQ(installed->half, 1);
    EXPECT_EQ(Device::TargetFrameRate(), 30);
    EXPECT_EQ(Device::VSyncCount(), 2);
    FrameRateSettings::Current().SetupFullFPS();
    EXPECT_EQ(installed->full, 1);
    EXPECT_EQ(Device::TargetFrameRate(), 60);
    EXPECT_EQ(Device::VSyncCount(), 1);
    EXPECT_TRUE(Device::RunInBackground());
}

TEST(LocalCode, SystemLanguageAndLanguageNamesGiveTheirCodes) {
    struct Case {
        const char* system;
        const char* code;
    };
    // Without an argument the code comes from the device's system language, and Chinese gets a
    // script tag such as zh-Hant. The overload below takes a name and gives a region tag such as
    // zh-TW, so the two results are not interchangeable.
    for (Case c : {Case{"ChineseTraditional", "zh-Hant"}, Case{"ChineseSimplified", "zh-Hans"}, Case{"Chinese", "zh-Hans"},
                   Case{"Korean", "ko"}, Case{"German", "de"}, Case{"Italian", "en"}}) {
        Device::SetSystemLanguage(c.system);
        EXPECT_EQ(LocalCode::GetLocalCode(), c.code) << c.system;
    }
    // This test has no fixture, so it puts the device's language back itself.
    Device::Reset();
    // Names match by exact case: "Chinese" gives zh-CN, while "chinese" falls back to en like an
    // empty or unknown name.
    for (Case c : {Case{"Traditional", "zh-TW"}, Case{"ChineseTraditional", "zh-TW"}, Case{"Simplified", "zh-CN"},
                   Case{"Chinese", "zh-CN"}, Case{"chinese", "en"}, Case{"Portuguese", "pt"}, Case{"", "en"},
                   Case{"Klingon", "en"}})
        EXPECT_EQ(LocalCode::GetLocalCode(c.system), c.code) << c.system;
}

} // namespace
