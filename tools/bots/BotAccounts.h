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
// Waits for `done`, or kAnswerWaitSeconds of real time.
drift::Routine AwaitAnswer(std::shared_ptr<bool> done);

// The game's post-login chain for a tool's bot sign-in, driven by the bridge's success events
// while the tool is enabled: the sign-in's GenericLogin → (a new account's "NewlyCreated", when
// asked for) → GameController::TitleDataRefresh → GetTitleData_General: the progress record and
// the account info → GetAccountInfo: `onAccountInfo` once. Only the open bot's chain is followed:
// late answers of an earlier bot find it closed or not theirs.
class LoginChain {
public:
    struct Bot {
        std::shared_ptr<SignIn> signIn;
        std::shared_ptr<bool> recordLoaded = std::make_shared<bool>(false);
        std::shared_ptr<bool> accountLoaded = std::make_shared<bool>(false);
        bool loginSeen = false, dataRequested = false, accountSeen = false;
        // Sign-in ("GoodMorning" included), progress record and account info all in.
        bool Ready() const { return signIn && signIn->ok && *recordLoaded && *accountLoaded; }
    };
    explicit LoginChain(bool newlyCreatedFirst) : newlyCreatedFirst_(newlyCreatedFirst) {}
    // Subscribes the tool's HandleCallbackSuccess (which hands the method to the chain's) to the
    // bridge's success event (OnEnable); Disable drops it and the open bot (OnDisable).
    void Enable(PF_Bridge::CallbackSuccess toolHandler);
    void Disable();
    // The checked sign-in of `customId`, its chain opened.
    std::shared_ptr<Bot> Open(const std::string& customId, std::function<void(bool)> onLogin = nullptr);
    void Close() { open_.reset(); }
    const std::shared_ptr<Bot>& open() const { return open_; }
    // One step of the chain for a success event of the bridge.
    void HandleCallbackSuccess(PlayFabAPIMethods method);
    // Waits until the bot is Ready, its sign-in failed, or kAnswerWaitSeconds of real time.
    static drift::Routine AwaitReady(std::shared_ptr<Bot> bot);

    std::function<void(std::shared_ptr<Bot>)> onAccountInfo;

private:
    bool newlyCreatedFirst_;
    std::shared_ptr<Bot> open_;
    drift::Subscription success_;
};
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
    void Status(const std::string& text);
    drift::Routine Pass(std::function<void()> afterDone, double pauseAfterSignIn);
    drift::Routine RunJob(std::shared_ptr<bot_accounts::LoginChain::Bot> bot, std::shared_ptr<bool> jobDone);
    bot_accounts::LoginChain _chain{true};
    std::shared_ptr<bool> _jobDone; // the open bot's job has finished
    bool _running = false;
};
