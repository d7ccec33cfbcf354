/*
 * Prepares the scripted tutorial race and picks the controller that runs it. Register hands
 * MakeController to the race scenes and registers the prompt templates, so it has to run before
 * the scene is requested. Start keeps the wanted script in a static field, resets the race state
 * to one lap without a rival and requests the scene. MakeController reads that static field when
 * it is called, which is how the choice reaches the controller.
 */
#include "racelobby/tutorialrace/TutorialRaceScene.h"

#include <cstdio>

#include "app/controller/GameController.h"
#include "app/scene/SceneController.h"
#include "app/store/PF_GameData.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "platform/core/Core.h"
#include "race/flow/RaceScenes.h"
#include "racelobby/tutorial/LessonDevStart.h"
#include "racelobby/tutorialrace/MoviePlayController.h"
#include "racelobby/tutorialrace/TutorialPlayController.h"
#include "racelobby/tutorialrace/TutorialRacePrompts.h"
#include "racelobby/legacytutorial/LegacyLessonPopups.h"

using namespace drift;

namespace {

GamePlayController* MakeController(GameObject& host) {
    if (TutorialRaceScene::script == TutorialRaceScene::Script::Movie) {
        auto* movie = host.AddComponent<MoviePlayController>();
        movie->BuildSceneObjects(host);
        return movie;
    }
    return host.AddComponent<TutorialPlayController>();
}

} // namespace

void TutorialRaceScene::Register() {
    RaceScenes::tutorialController = &MakeController;
    TutorialRacePrompts::RegisterTemplates();
    LegacyLessonPopups::RegisterTemplates();
}

void TutorialRaceScene::Start(Script which) {
    script = which;
    GameController* game = GameController::Instance();
    const data_TrackInfo* today = game ? game->GetTrackInfo() : nullptr;
    if (!today) {
        std::fprintf(stderr, "drift: --tutorial-race: no track of the day\n");
        return;
    }
    PF_GamePlay::RaceType = UB_RACE_TYPE::Tutorial;
    PF_GamePlay::selectedTrackKey = today->id;
    PF_GamePlay::RaceResult = UB_RACE_RESULT::None;
    PF_GamePlay::maxLapCount = 1;
    PF_GamePlay::RaceResult_LP_Point = 0;
    PF_GamePlay::UpdateRecordingDataCompetitor(nullptr);
    PF_GameData::ResetCompetitorInfo();
    PF_GamePlay::UpdateRecordingDataTutorial(nullptr);
    // A copy, because the scene request takes its scene name from trackName: the tutorial scene's
    // name goes in there while the day's own track record keeps its name.
    data_TrackInfo track = *today;
    track.trackName = SceneController::ToString(SceneController::GameScenes::ScKVD_Tutorial);
    game->StartRaceScene(track);
}

void TutorialRaceScene::BeginFromCommandLine(Script which) {
    LessonDevStart::AfterLobbyShows("CommandLineTutorialRace", [which] { TutorialRaceScene::Start(which); });
}
