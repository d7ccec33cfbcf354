/*
 * Signs bot accounts in one after another and prepares each of them for use: a display name,
 * starting missions and progress, a list of player ids, or a leaderboard score. A sign-in is a
 * shared state object that callbacks fill in and a routine waits on, with a time limit. AICreator
 * only signs in and sets names. AICreatorcontroller also drives LoginChain, which turns the
 * bridge's success events into the next requests and starts the chosen job once account info
 * arrives. The player data is global, so one bot must be finished and signed out before the next
 * begins.
 */
#include "tools/bots/BotAccounts.h"

#include <cstdio>

#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/player/KelMission.h"
#include "app/signin/PF_Authentication.h"
#include "backend/bridge/PF_Client.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/json/JsonRecord.h"
#include "platform/log/FileLog.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "platform/random/Random.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "tools/bots/BotToast.h"

using namespace drift;

bool Data_PlayfabIdList::Save() const { return KeyedSaveFile::Save(kKey, *this, kFile).Ok(); }

// Uses the same key and file as Save, with an empty list as the fallback.
Data_PlayfabIdList Data_PlayfabIdList::Load() { return KeyedSaveFile::Load(kKey, kFile, Data_PlayfabIdList{}); }

namespace bot_accounts {

// Pads to at least three digits: 7 gives "ai007", 1000 gives "ai1000". The buffer has room for any
// 32-bit int, sign included.
std::string CustomId(int n) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", n);
    return std::string("ai") + digits;
}

// The order matters: bot n takes entry n - 1, so inserting a name shifts those of all later bots.
// There are 39 entries, which limits bot numbers to 1 through 39. "Blaze" appears twice, so a name
// does not identify a bot.
const std::vector<std::string>& Nicknames() {
    static const std::vector<std::string> names = {
        "Falcon", "Blaze",   "Nitro",   "Drifter", "Maverick", "Comet",  "Ranger",   "Viper",  "Rookie", "Tornado",
        "Phantom", "Shadow", "Zephyr",  "Cobra",   "Jester",   "Orbit",  "Quasar",   "Rocket", "Ember",  "Glider",
        "Hunter", "Lynx",    "Mango",   "Nova",    "Pixel",    "Red Fox", "Saber",   "Turbo",  "Vortex", "Whisper",
        "Yonder", "Zigzag",  "Blaze",   "Apex",    "Speedy88", "Bandit", "Cinder",   "Dynamo", "Echo",
    };
    return names;
}

namespace {
// Real time, so a tool waiting on an answer gives up after kAnswerWaitSeconds however fast the
// frames run.
double Now() { return Clock::RealTimeSeconds(); }
} // namespace

// Returns at once, and the answers arrive later in two steps: the login, then GoodMorning. Only
// when both succeed does `ok` become true. The callbacks hold the state weakly, so the caller must
// keep the returned pointer for as long as it wants the result.
std::shared_ptr<SignIn> StartSignIn(const std::string& customId, std::function<void(bool)> onLogin) {
    auto state = std::make_shared<SignIn>();
    std::weak_ptr<SignIn> weak = state;
    // The callback runs on success, and with false when the account is missing; a refusal
    // (1089 without the admin token) does not call back, which the wait turns into a failure.
    PF_Authentication::LoginWithCustomId(customId, true, [weak, onLogin](bool ok) {
        // Runs before the state is checked, so the caller's handler hears of the login even if the
        // wait has already been given up.
        if (onLogin) onLogin(ok);
        auto s = weak.lock();
        // The first outcome stands. An answer that comes after a time-out has been recorded
        // changes nothing.
        if (!s || s->answered) return;
        if (!ok) {
            s->answered = true;
            s->failure = "no account";
            return;
        }
        PF_PlayerData::GoodMorning([weak](bool morningOk, const std::optional<QV_Result_GoodMorning>&) {
            auto s = weak.lock();
            if (!s || s->answered) return;
            s->answered = true;
            s->ok = morningOk;
            if (!morningOk) s->failure = "GoodMorning failed";
        });
    });
    return state;
}

// Once this is done, `answered` is true in every case, and the caller need only look at `ok` and
// `failure`. Marking a time-out as answered also shuts out an answer that comes later.
Routine AwaitSignIn(std::shared_ptr<SignIn> signIn) {
    const double until = Now() + kAnswerWaitSeconds;
    auto doneOrLate = [signIn, until] { return signIn->answered || Now() >= until; };
    co_await Until(doneOrLate);
    if (!signIn->answered) {
        signIn->answered = true;
        signIn->failure = "no answer";
    }
}

// On a time-out the flag simply stays false, so a caller that cares must check it afterwards.
Routine AwaitAnswer(std::shared_ptr<bool> done) {
    const double until = Now() + kAnswerWaitSeconds;
    auto doneOrLate = [done, until] { return *done || Now() >= until; };
    co_await Until(doneOrLate);
}

void LoginChain::Enable(PF_Bridge::CallbackSuccess toolHandler) {
    success_ = PF_Bridge::OnPlayfabCallbackSuccess.Subscribe(std::move(toolHandler));
}

// Dropping the open bot as well as the subscription makes HandleCallbackSuccess return at once if
// it is still called.
void LoginChain::Disable() {
    success_.Reset();
    open_.reset();
}

std::shared_ptr<LoginChain::Bot> LoginChain::Open(const std::string& customId, std::function<void(bool)> onLogin) {
    auto bot = std::make_shared<Bot>();
    // Set before the login goes out, so that events find this bot and no longer the previous one.
    open_ = bot;
    bot->signIn = StartSignIn(customId, std::move(onLogin));
    return bot;
}

// Moves the open bot forward one step per event: login, title data, then player record and account
// info, and finally onAccountInfo. The flags on the bot let each step happen once and only in this
// order, because the same events can also be raised by requests from elsewhere.
void LoginChain::HandleCallbackSuccess(PlayFabAPIMethods method) {
    std::shared_ptr<Bot> bot = open_;
    // signIn is still empty while Open is inside StartSignIn, so an event raised that early is
    // dropped.
    if (!bot || !bot->signIn) return;
    if (bot->signIn->answered && !bot->signIn->ok) return; // a failed sign-in ends the chain
    // The login raised while the sign-in is in flight is the only one sent since the chain opened.
    if (method != PlayFabAPIMethods::GenericLogin && !bot->loginSeen) return;
    switch (method) {
    case PlayFabAPIMethods::GenericLogin:
        if (bot->loginSeen || bot->signIn->answered) break;
        bot->loginSeen = true;
        // For a new account, with this switch on, the title data is requested only after
        // NewlyCreated has answered, and only if the bot is still held by then.
        if (newlyCreatedFirst_ && PF_PlayerData::IsNewlyCreated) {
            std::weak_ptr<Bot> weak = bot;
            PF_PlayerData::NewlyCreated([weak] {
                if (weak.lock()) GameController::Instance()->TitleDataRefresh();
            });
        } else {
            GameController::Instance()->TitleDataRefresh();
        }
        break;
    case PlayFabAPIMethods::GetTitleData_General: {
        if (bot->dataRequested) break;
        bot->dataRequested = true;
        // Weak pointers to this bot's own flags: an answer that arrives after the bot is gone is
        // discarded and cannot mark the next bot as loaded.
        std::weak_ptr<bool> record = bot->recordLoaded, account = bot->accountLoaded;
        PF_PlayerData::GetPlayerData([record](const GetUserDataResult&) {
            if (auto r = record.lock()) *r = true;
        });
        PF_PlayerData::GetUserAccountInfo([account] {
            if (auto a = account.lock()) *a = true;
        });
        break;
    }
    case PlayFabAPIMethods::GetAccountInfo:
        // Account info counts only after this chain has asked for it, and only once, so a repeated
        // event cannot start a second job. The player record may still be on its way here, which
        // is why the job goes through AwaitReady.
        if (!bot->dataRequested || bot->accountSeen) break;
        bot->accountSeen = true;
        if (onAccountInfo) onAccountInfo(bot);
        break;
    default: break;
    }
}

// Ends when the bot is ready, its sign-in has failed or time is up, and does not say which. The
// caller has to check Ready() itself.
Routine LoginChain::AwaitReady(std::shared_ptr<Bot> bot) {
    const double until = Now() + kAnswerWaitSeconds;
    auto readyOrOver = [bot, until] {
        const bool failed = bot->signIn->answered && !bot->signIn->ok;
        return bot->Ready() || failed || Now() >= until;
    };
    co_await Until(readyOrOver);
}

} // namespace bot_accounts

// ---- AICreator ----

void AICreator::UpdateDisplayName(const std::string& displayName) {
    UpdateUserTitleDisplayNameRequest request;
    request.DisplayName = displayName;
    // Both callbacks are empty, so the caller learns neither success nor refusal.
    PF_Client::Get().UpdateUserTitleDisplayName(
        request, [](const UpdateUserTitleDisplayNameResult&) {}, [](const BackendError&) {});
}

void AICreator::BuildScene() { GameObject::Create("AICreator")->AddComponent<AICreator>(); }

void AICreator::Start() {
    FileLog::AddExceptionLog({"/Client/GetLeaderboard"});
    DataTable::Instance()->LoadData();
    // The component is passed as a parameter and not captured. A parameter is kept in the
    // coroutine's own frame, while a capture would live in the lambda object, which is gone once
    // Start returns.
    auto later = [](AICreator* self) -> Routine {
        co_await Seconds(1);
        co_await self->IECreateAI();
    };
    StartRoutine(later(this));
}

Routine AICreator::IECreateAI() {
    const auto& names = bot_accounts::Nicknames();
    for (current = kFirst; current < kEnd; ++current) {
        const std::string id = bot_accounts::CustomId(current);
        auto signIn = bot_accounts::StartSignIn(id);
        co_await bot_accounts::AwaitSignIn(signIn);
        if (!signIn->ok) {
            // No name goes to an account that is not the one signed in.
            status = "AI Id = " + id + " sign-in failed (" + signIn->failure + ")";
            bot_tools::Toast(status);
            co_await Seconds(3);
            continue;
        }
        // Bot 2, for example, becomes "Blaze#GB" or "Blaze#NZ".
        const std::string name = names[current - 1] + "#" + (Random::Range(0, 2) == 0 ? "GB" : "NZ");
        UpdateDisplayName(name);
        status = "AI Id = " + id + " " + name;
        // Nothing waits for the answer to the rename, so these pauses, four seconds in all, are
        // the time it has before the next bot signs in.
        co_await Seconds(0.5);
        co_await Seconds(0.5);
        co_await Seconds(3);
    }
    finished = true;
    // kEnd itself is not signed in, so the last id is one below it.
    status = "DONE LAST ID = " + bot_accounts::CustomId(kEnd - 1);
    bot_tools::Toast(status);
}

// ---- AICreatorcontroller ----

namespace {
// Accepts a number only if it takes up the text to its end: "12" gives 12, but "12a" gives 0
// because only two of three characters were used. Empty text, other text and values too large for
// an int also give 0.
int ReadInt(const std::string& text) {
    try {
        size_t used = 0;
        int value = std::stoi(text, &used);
        return used == text.size() ? value : 0;
    } catch (...) {
        return 0;
    }
}

// Gives nullptr for an unknown id, which both callers check.
const data_TrackInfo* TrackById(int id) {
    for (const data_TrackInfo& t : DataTable::Instance()->trackInfoList())
        if (t.id == id) return &t;
    return nullptr;
}
} // namespace

void AICreatorcontroller::BuildScene() {
    GameObject::Create("AICreatorcontroller")->AddComponent<AICreatorcontroller>();
}

void AICreatorcontroller::Status(const std::string& text) {
    _textStatus = text;
    DRIFT_TRACE("bot creator: " + text);
}

void AICreatorcontroller::OnEnable() {
    Ref<AICreatorcontroller> self(this);
    // The callbacks can outlive the component, so they hold a Ref and test it before use. _jobDone
    // is empty between bots, and then no job starts.
    _chain.onAccountInfo = [self](std::shared_ptr<bot_accounts::LoginChain::Bot> bot) {
        if (self && self->_jobDone) self->StartRoutine(self->RunJob(std::move(bot), self->_jobDone));
    };
    _chain.Enable([self](const std::string& arg, PlayFabAPIMethods method, MessageDisplayStyle style) {
        if (self) self->HandleCallbackSuccess(arg, method, style);
    });
}

void AICreatorcontroller::OnDisable() { _chain.Disable(); }

void AICreatorcontroller::OnClickRun() {
    if (_running) {
        // One pass at a time: two loops would sign bots in over each other.
        bot_tools::Toast("A run is still going on");
        return;
    }
    switch (_jobType) {
    case JobType::CreateAI: StartRoutine(IELogIn(nullptr)); break;
    case JobType::GetAIPlayfabID:
        // The list is emptied first and saved only after the whole pass, so the file holds the ids
        // of this run alone.
        _PlayfabIdList.dicPlayfab.clear();
        StartRoutine(IELogIn([this] { _PlayfabIdList.Save(); }));
        break;
    case JobType::UpdateStatistics:
        // An unknown track ends the click before any bot signs in and before _running is set.
        if (!TrackById(_selectedTrack)) return;
        StartRoutine(IELogIn(nullptr));
        break;
    }
}

void AICreatorcontroller::HandleCallbackSuccess(const std::string&, PlayFabAPIMethods method, MessageDisplayStyle) {
    _chain.HandleCallbackSuccess(method);
}

Routine AICreatorcontroller::IELogIn(std::function<void()> afterDone) { return Pass(std::move(afterDone), 3); }
Routine AICreatorcontroller::IECreateAI() { return Pass(nullptr, 5); }
Routine AICreatorcontroller::IEGetPlayFabId() { return Pass(nullptr, 3); }

// Takes the bots one at a time: sign in, wait for the job, sign out. A start of 5 and a count of 3
// give ai005, ai006 and ai007. A count that cannot be read is 0, so the loop is skipped, but
// afterDone still runs.
Routine AICreatorcontroller::Pass(std::function<void()> afterDone, double pauseAfterSignIn) {
    _running = true;
    int start = ReadInt(_fieldStart);
    const int end = start + ReadInt(_fieldCount);
    customId.clear();
    Ref<AICreatorcontroller> self(this);
    while (start < end) {
        customId = bot_accounts::CustomId(start);
        Status("AI Id = " + customId);
        // Each bot gets a flag of its own, so a job that ends late cannot mark the next bot's job
        // as done. It is stored before Open because onAccountInfo starts no job without it.
        auto jobDone = std::make_shared<bool>(false);
        _jobDone = jobDone;
        auto bot = _chain.Open(customId, [self](bool ok) {
            if (self) self->OnAILoginWithCustomIdOk(ok);
        });
        // Counted from the start of the sign-in, so this is a minimum and not an extra wait: if
        // sign-in and job take four seconds, a pause of three adds nothing.
        const double paused = Clock::RealTimeSeconds() + pauseAfterSignIn;
        co_await bot_accounts::AwaitSignIn(bot->signIn);
        if (bot->signIn->ok) {
            // The chain runs from the bridge's events; the sign-out waits for the job's last answer.
            co_await bot_accounts::AwaitAnswer(jobDone);
            if (!*jobDone) Status("AI Id = " + customId + ": the job did not finish in time");
        } else {
            Status("AI Id = " + customId + " sign-in failed (" + bot->signIn->failure + "), no job");
        }
        auto pauseOver = [paused] { return Clock::RealTimeSeconds() >= paused; };
        co_await Until(pauseOver);
        // The chain and the flag are released before the sign-out, so that a late event finds no
        // _jobDone and starts no job for a bot that is leaving.
        _chain.Close();
        _jobDone.reset();
        PF_Authentication::Logout(false);
        ++start;
        co_await Seconds(0.33);
    }
    Status("DONE LAST ID = " + customId);
    if (afterDone) afterDone();
    // Cleared last, so a new run cannot empty the id list before afterDone has saved it.
    _running = false;
}

// The job of `_jobType` once the bot's "GoodMorning", progress record and account info are in.
Routine AICreatorcontroller::RunJob(std::shared_ptr<bot_accounts::LoginChain::Bot> bot, std::shared_ptr<bool> jobDone) {
    co_await bot_accounts::LoginChain::AwaitReady(bot);
    // The pass may have moved on during the wait. In that case the job stops without a message,
    // since customId already names another bot. The flag is set on this way out too, or Pass would
    // wait for its full time limit.
    if (_chain.open() != bot || !bot->Ready()) {
        if (_chain.open() == bot) Status("AI Id = " + customId + ": the bot's data did not load, no job");
        *jobDone = true;
        co_return;
    }
    switch (_jobType) {
    case JobType::CreateAI: co_await IECreateEmptyPlayerInfo(); break;
    case JobType::GetAIPlayfabID: co_await IEGetUserAccountInfo(); break;
    case JobType::UpdateStatistics: co_await IEUpdateStatistics(); break;
    }
    *jobDone = true;
}

Routine AICreatorcontroller::IECreateEmptyPlayerInfo() {
    PF_Authentication::UpdateDisplayName(customId + "#KR", nullptr);
    co_await Seconds(0.3);
    auto missions = std::make_shared<bool>(false);
    KelMission::MakeDefaultMission([missions](const UpdateUserDataResult&) { *missions = true; });
    co_await Seconds(0.3);
    // The progress record is sent only after the missions have answered or the wait has run out.
    co_await bot_accounts::AwaitAnswer(missions);
    PF_PlayerData::PlayerData.tutorial = 14;
    // `saved` really means "answered": the failure callback sets it too, which ends the wait at
    // once, and `failed` then tells the two outcomes apart.
    auto saved = std::make_shared<bool>(false);
    auto failed = std::make_shared<bool>(false);
    PF_PlayerData::UpdatePlayerData("", "", ToJsonText(PF_PlayerData::PlayerData),
                                    [saved](const UpdateUserDataResult&) { *saved = true; },
                                    [saved, failed] { *saved = *failed = true; });
    co_await bot_accounts::AwaitAnswer(saved);
    if (!*saved || *failed) Status("AI Id = " + customId + ": the progress record was not saved");
}

Routine AICreatorcontroller::IEGetUserAccountInfo() {
    co_await NextFrame();
    // Keyed by player id, so a bot handled twice keeps one entry, with the latest name.
    _PlayfabIdList.dicPlayfab[PF_PlayerData::AccountInfo.PlayFabId.value_or("")] = PF_PlayerData::DisplayName;
}

Routine AICreatorcontroller::IEUpdateStatistics() {
    co_await NextFrame();
    const data_TrackInfo* track = TrackById(_selectedTrack);
    if (!track) co_return;
    const std::string key = track->lbKey;
    // The lowest possible score is 600000 - 9999 = 590001.
    const int value = 600000 + Random::Range(-9999, 9999);
    // The cached value has to go first. A leftover entry that happened to equal the new score
    // would end the wait below before the post had answered.
    PF_PlayerData::statistics.erase(key);
    PF_PlayerData::UpdateUserRecord(key, value);
    // The post answers only through the cached value.
    const double until = Clock::RealTimeSeconds() + bot_accounts::kAnswerWaitSeconds;
    auto postedOrLate = [key, value, until] {
        auto it = PF_PlayerData::statistics.find(key);
        return (it != PF_PlayerData::statistics.end() && it->second == value) || Clock::RealTimeSeconds() >= until;
    };
    co_await Until(postedOrLate);
}
