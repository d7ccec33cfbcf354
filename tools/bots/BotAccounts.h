#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "app/bridge/PF_Bridge.h"
#include "platform/json/JsonRecord.h"

// The bot rivals' backend accounts: custom ids "ai" + at least three digits, signed in to
// through the game's own sign-in with the service's admin token (BackendSettings::adminToken).

// The bots' backend player ids with their display names, kept under "Key_Display" in
// "/playfabId.byte" of the data folder.
struct Data_PlayfabIdList {
    std::map<std::string, std::string> dicPlayfab;

    static constexpr const char* kFile = "/playfabId.byte";
    static constexpr const char* kKey = "Key_Display";
    bool Save() const;
    static Data_PlayfabIdList Load();
};
DRIFT_RECORD(Data_PlayfabIdList, dicPlayfab)

namespace bot_accounts {
// "ai" + n with at least three digits, zero-padded: 7 → "ai007", 1000 → "ai1000".
std::string CustomId(int n);
// The creator's 39 nicknames in their fixed order; entry n (from 1) belongs to "ai" number n.
const std::vector<std::string>& Nicknames();
// How long a tool waits for a backend answer (real time) before it gives the bot up.
constexpr double kAnswerWaitSeconds = 10;

// One checked sign-in of a bot: the custom-id sign-in (account creation on), then "GoodMorning"
// so that the multi-device guard holds the login number and the bot's saves go through.
// `ok` only after both answered; `answered` also after a failure or the time-out.
struct SignIn {
    bool answered = false;
    bool ok = false;
    std::string failure;   // what went wrong, for the status text
};
// Starts the sign-in; the routine waits on the result (`AwaitSignIn`).
std::shared_ptr<SignIn> StartSignIn(const std::string& customId, std::function<void(bool)> onLogin = nullptr);
drift::Routine AwaitSignIn(std::shared_ptr<SignIn> signIn);
// What the game's post-login chain loads for a tool, each answer waited for: the progress
// record ("PlayerData") and the account info. `ok` is cleared when one did not come.
drift::Routine LoadBotData(std::shared_ptr<SignIn> signIn);
// Waits for `done`, or kAnswerWaitSeconds of real time.
drift::Routine AwaitAnswer(std::shared_ptr<bool> done);
} // namespace bot_accounts

// Signs in ai001 to ai035 one after another when its scene starts (creating them when new) and
// gives each its display name: nickname n, "#", "GB" or "NZ" at even odds.
class AICreator : public drift::Component {
public:
    static constexpr int kFirst = 1;
    static constexpr int kEnd = 36;   // numbers below this
    static constexpr const char* kSceneName = "ScAICreator";

    // Sends the display name without the length check; the answer and an error are ignored.
    static void UpdateDisplayName(const std::string& displayName);
    static void BuildScene();

    void Start() override;
    drift::Routine IECreateAI();

    int current = kFirst;
    std::string status;       // the last line the tool showed
    bool finished = false;
};

// A panel: start number, count, a job set on the scene object and a Run button. For every id of
// the range: a checked sign-in, then the game's post-login chain driven by the bridge's success
// events (sign-in → a new account's "NewlyCreated" → title data → progress record and account
// info → the job), the job waited for, then the sign-out without leaving the scene.
class AICreatorcontroller : public drift::Component {
public:
    enum class JobType { CreateAI = 0, GetAIPlayfabID = 1, UpdateStatistics = 2 };
    enum class TrackType { Track_011 = 0, Track_021 = 1, Track_031 = 2, Track_041 = 3, Track_051 = 4, Track_061 = 5, Track_071 = 6 };
    static constexpr const char* kSceneName = "ScAICreatorController";

    static void BuildScene();

    void OnEnable() override;
    void OnDisable() override;
    void OnClickRun();
    // The bridge's success event while enabled; it acts only on the chain of the bot being run.
    void HandleCallbackSuccess(const std::string& arg, PlayFabAPIMethods method, MessageDisplayStyle style);
    // The callback handed to every sign-in (the checked sign-in does the waiting).
    void OnAILoginWithCustomIdOk(bool) {}
    drift::Routine IELogIn(std::function<void()> afterDone);
    // Two more passes over the range that nothing starts: no after-done action, at least 5 s
    // (IECreateAI) or 3 s (IEGetPlayFabId) after each sign-in.
    drift::Routine IECreateAI();
    drift::Routine IEGetPlayFabId();
    drift::Routine IECreateEmptyPlayerInfo();
    drift::Routine IEGetUserAccountInfo();
    drift::Routine IEUpdateStatistics();
    bool IsRunning() const { return _running; }

    std::string customId;
    JobType _jobType = JobType::CreateAI;
    int _selectedTrack = static_cast<int>(TrackType::Track_011);
    Data_PlayfabIdList _PlayfabIdList;
    std::string _fieldStart;
    std::string _fieldCount;
    std::string _textStatus;
    std::string _textJonType;
    std::string _textSelectedTrack;

private:
    // What one bot's chain has reached; a new one for every bot, so late answers of an earlier
    // bot land on its own record.
    struct BotRun {
        std::shared_ptr<bot_accounts::SignIn> signIn;
        std::shared_ptr<bool> recordLoaded = std::make_shared<bool>(false);
        std::shared_ptr<bool> accountLoaded = std::make_shared<bool>(false);
        std::shared_ptr<bool> jobDone = std::make_shared<bool>(false);
        bool loginSeen = false, dataRequested = false, jobStarted = false;
    };
    void Status(const std::string& text);
    drift::Routine Pass(std::function<void()> afterDone, double pauseAfterSignIn);
    drift::Routine RunJob(std::shared_ptr<BotRun> run);
    std::shared_ptr<BotRun> _bot; // the bot whose chain is open, null between bots
    drift::Subscription _success;
    bool _running = false;
};
