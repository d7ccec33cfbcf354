#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>

using drift::Device;

class DeviceTest : public ::testing::Test {
protected:
    void TearDown() override { Device::Reset(); }
};

TEST_F(DeviceTest, DefaultsComeFromTheSystemAndCanBeSet) {
    EXPECT_EQ(Device::DeviceId().size(), 32u);
    EXPECT_EQ(Device::DeviceId(), Device::DeviceId());
    EXPECT_FALSE(Device::Model().empty());
    Device::SetDeviceId("dev-1");
    Device::SetScreen(2400, 1080, 420.0f);
    Device::SetTargetFrameRate(60);
    Device::SetVSyncCount(2);
    Device::SetSleepTimeout(-1);
    Device::SetRunInBackground(true);
    Device::SetDragThreshold(24);
    EXPECT_EQ(Device::DeviceId(), "dev-1");
    EXPECT_EQ(Device::ScreenWidth(), 2400);
    EXPECT_EQ(Device::ScreenHeight(), 1080);
    EXPECT_EQ(Device::Dpi(), 420.0f);
    EXPECT_EQ(Device::TargetFrameRate(), 60);
    EXPECT_EQ(Device::VSyncCount(), 2);
    EXPECT_EQ(Device::SleepTimeout(), -1);
    EXPECT_TRUE(Device::RunInBackground());
    EXPECT_EQ(Device::DragThreshold(), 24);
    Device::Reset();
    EXPECT_EQ(Device::DragThreshold(), 10);
    EXPECT_NE(Device::DeviceId(), "dev-1");
}

TEST_F(DeviceTest, SystemLanguageFromLocale) {
    struct Case {
        const char* lang;
        const char* name;
    };
    for (Case c : {Case{"ko_KR.UTF-8", "Korean"}, Case{"zh_TW.UTF-8", "ChineseTraditional"},
                   Case{"zh_CN", "ChineseSimplified"}, Case{"C", "English"}, Case{"ja_JP", "Japanese"}}) {
        setenv("LC_ALL", c.lang, 1);
        Device::Reset();
        EXPECT_EQ(Device::SystemLanguage(), c.name) << c.lang;
    }
    unsetenv("LC_ALL");
}

TEST_F(DeviceTest, UrlsClipboardAndQuitAreRecorded) {
    std::vector<std::string> opened;
    Device::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    Device::OpenUrl("https://example.com/terms");
    EXPECT_EQ(Device::OpenedUrls(), (std::vector<std::string>{"https://example.com/terms"}));
    EXPECT_EQ(opened.size(), 1u);

    Device::SetClipboard("CODE-123");
    EXPECT_EQ(Device::Clipboard(), "CODE-123");

    EXPECT_FALSE(Device::QuitRequested());
    Device::Quit();
    EXPECT_TRUE(Device::QuitRequested());
}
