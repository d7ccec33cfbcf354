// The story tutorial's last step end to end, headless, against the real service on loopback: a
// guest whose stored step is 8 reaches the main lobby, the licence lesson types its two lines
// one after the other and closes itself, and the driver licence opens.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "GameWorldFixture.h"
#include "app/account/DriverLicensePopup.h"
#include "app/dialog/KelDialogManager.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/UIDriver.h"
#include "racelobby/tutorial/TutoriaNpcType1Popup.h"

using namespace drift;

namespace {

class StoryLessonFlowTest : public GameWorldTest {
protected:
    // The fixture's frames, with 30 s of wall time for each wait.
    bool Until(const std::function<bool()>& done, double seconds = 30) { return GameWorldTest::Until(done, seconds); }
};

} // namespace

TEST_F(StoryLessonFlowTest, AGuestAtTheLastStepSeesTheLicenceLessonTypedThenTheDriverLicence) {
    Preferences::SetString("TermOfUse", "OK");
    Preferences::SetInt("TutorialMain", 8);
    SceneManager::LoadScene("ScLogin");
    ASSERT_TRUE(Until([] {
        GameObject* guest = UIDriver::Find("ButtonGuest");
        return guest && guest->activeInHierarchy() && UIDriver::IsReachable(guest);
    }));
    ASSERT_TRUE(UIDriver::Click("ButtonGuest"));
    ASSERT_TRUE(Until([] { return SceneManager::GetActiveScene().name == "ScMainLobby"; }));
    ASSERT_TRUE(PF_PlayerData::isOffLineMode);
    ASSERT_EQ(PF_PlayerData::PlayerData.tutorial, 8);

    ASSERT_TRUE(Until([] { return Open(TutoriaNpcType1Popup::DialogName); }));
    auto* lesson = KelDialogManager::Instance()->GetDialog(TutoriaNpcType1Popup::DialogName)->GetComponent<TutoriaNpcType1Popup>();
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(lesson->_tutorialKey, "Create_Driver1");
    EXPECT_EQ(PF_PlayerData::PlayerData._tutorialSub, 31);
    const std::vector<std::string> lines = {Localization::Translate("Tutorial/str_Create_Driver1_1"),
                                            Localization::Translate("Tutorial/str_Create_Driver1_2")};
    ASSERT_TRUE(Until([lesson] { return !lesson->_strMessageList.empty(); })) << "shown";
    ASSERT_EQ(lesson->_strMessageList, lines);
    // Each line types out piece by piece, the second after the first.
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(Until([&] { return lesson->_curMessageIndex == index && lesson->_isPlaying; }));
        std::vector<std::string> seen;
        while (lesson->_isPlaying) {
            const std::string& shown = lesson->_textMessage->text;
            if (seen.empty() || seen.back() != shown) seen.push_back(shown);
            Frame();
        }
        EXPECT_GT(seen.size(), 5u);
        EXPECT_EQ(lesson->_textMessage->text, lines[index]);
        EXPECT_FALSE(Open(DriverLicensePopup::DialogName));
    }
    // It closes by itself after the last line; the licence follows.
    ASSERT_TRUE(Until([] { return Open(DriverLicensePopup::DialogName); }));
    EXPECT_FALSE(Open(TutoriaNpcType1Popup::DialogName));
}
