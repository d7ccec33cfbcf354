// The shipped story lessons: every sub-step that shows a lesson has its row in the data table,
// the row names one of the lesson dialogs and English lines, and the story races' rows name
// tracks that exist and rivals' recordings that read.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "FlowFixture.h"
#include "app/data/DataTable.h"
#include "backend/data/data_GameData.h"
#include "backend/player/TutorialControllerEx.h"
#include "platform/json/JsonRecord.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "race/replay/ReplayRecording.h"
#include "race/track/TrackFile.h"

namespace racetest {
// Works on the shipped content, not on seeded data, so an edit to the table, the English texts or
// a recording can fail it. An ASSERT ends the whole test, so later lessons are not checked after
// one, whereas an EXPECT lets the loop go on.
TEST_F(FlowTest, EveryLessonSubStepHasItsRowDialogLinesTrackAndRival) {
    const std::string content = DRIFT_SOURCE_DIR "/content";
    auto table = drift::KeyedSaveFile::TryLoad<data_GameData>(data_GameData::TAG_GAME_DATA,
                                                               content + "/Resources/" + data_GameData::DATA_FILE);
    ASSERT_TRUE(table);
    // GetTrack reads the shared table, so the loaded data has to be placed there before the race
    // rows are checked.
    DataTable::Instance()->data = table.Value();
    std::ifstream in(content + "/l10n/English.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto english = drift::ParseJson(text);
    ASSERT_TRUE(english);

    const auto& rows = table.Value().tutorialInfoList;
    const int lessons[] = {1, 2, 3, 5, 6, 8, 9, 10, 12, 13, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 29, 30, 31};
    // Must be a subset of the lessons above: a number found only here would never be visited by
    // the loop.
    const int raceRows[] = {2, 10, 13, 18, 27};
    for (int sub : lessons) {
        const std::string key = TutorialControllerEx::SubTypeName(sub);
        SCOPED_TRACE(key);
        auto row = std::find_if(rows.begin(), rows.end(), [&key](const data_Tutorial& r) { return r.key == key; });
        // Has to be fatal, because the lines below dereference the row.
        ASSERT_NE(row, rows.end());
        EXPECT_TRUE(row->prefab == "TutoriaNpcType1Popup" || row->prefab == "TutoriaNpcType2Popup" ||
                    row->prefab == "TutoriaNpcType3Popup")
            << row->prefab;
        EXPECT_FALSE(row->msgList.empty());
        // The table stores line names without their group, so a line "x" is looked up as
        // "Tutorial/x".
        for (const std::string& line : row->msgList) EXPECT_TRUE(english.Value().contains("Tutorial/" + line)) << line;

        const bool race = std::find(std::begin(raceRows), std::end(raceRows), sub) != std::end(raceRows);
        if (!race) continue;
        const data_TrackInfo* track = DataTable::Instance()->GetTrack(row->trackName);
        ASSERT_NE(track, nullptr) << row->trackName;
        EXPECT_TRUE(TrackFile::LoadTrack(row->trackName));
        // Only these two races have their rival's recording checked. It is read with the
        // leaderboard key of the row's own track, so the track must have been found first.
        if (sub == 18 || sub == 27) {
            ASSERT_FALSE(row->replay.empty());
            EXPECT_TRUE(TutorialReplayRecording::GetRecodingData(row->replay, track->lbKey)) << row->replay;
        }
    }
}
} // namespace racetest
