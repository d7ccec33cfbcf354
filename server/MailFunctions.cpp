#include <algorithm>
#include <set>

#include "platform/time/Calendar.h"
#include "server/FunctionRules.h"
#include "server/GameFunctions.h"
#include "server/GameRules.h"

namespace drift::server {

namespace {

using namespace functions;

// The mail template kinds of the data table (`mailRewardType`).
constexpr int64_t kTimeReward = 2;
constexpr int64_t kPreRegistration = 3;
constexpr int64_t kCustomerService = 4;

int64_t Ticks(int64_t unixMs) { return UnixEpochTicks + unixMs * TicksPerMillisecond; }

// The end of the pre-registration event: a date ("2024-03-31", its midnight UTC) or an ISO date
// and time; anything else is no date, so the event is over.
std::optional<int64_t> EventEnd(const Json& contents) {
    if (!contents.is_object() || !contents.contains("arDate") || !contents["arDate"].is_string()) return std::nullopt;
    std::string text = contents["arDate"].get<std::string>();
    if (auto ticks = Calendar::ParseIso8601(text)) return ticks;
    if (text.size() == 10) return Calendar::ParseIso8601(text + "T00:00:00");
    return std::nullopt;
}

class MailBox {
public:
    explicit MailBox(CloudScriptContext& ctx) : ctx(ctx) {
        auto stored = ReadOnlyValue(ctx, "MailBox");
        if (stored && stored->is_object() && stored->contains("mailList") && (*stored)["mailList"].is_array())
            box = *stored;
        else
            box = Json{{"lastSeq", 0}, {"mailList", Json::array()}};
    }
    // A new mail of the template: the next sequence number, the service time in ticks.
    const Json& Add(int64_t templateId) {
        int64_t seq = box.value("lastSeq", int64_t(0)) + 1;
        box["lastSeq"] = seq;
        box["mailList"].push_back(
            Json{{"seq", seq}, {"id", templateId}, {"date", Ticks(ctx.Now())}, {"arg1", 0}, {"alias", ""}});
        return box["mailList"].back();
    }
    void Remove(const std::set<int64_t>& seqs) {
        Json kept = Json::array();
        for (const auto& mail : box["mailList"])
            if (!mail.is_object() || !seqs.count(mail.value("seq", int64_t(-1)))) kept.push_back(mail);
        box["mailList"] = kept;
    }
    void Save() { WriteReadOnly(ctx, "MailBox", box); }
    const Json& Record() const { return box; }

private:
    CloudScriptContext& ctx;
    Json box;
};

const Json& Template(const std::string& fn, const DataTableRows& table, int64_t id) {
    const Json* row = table.Find("mailInfoList", "id", Json(id));
    if (!row) Refuse(fn, "no mail template " + std::to_string(id));
    return *row;
}

// "SdM": the pre-registration mails while the event lasts (each once per player) and the
// time-reward mail of the clock's slot (once per slot and day). In developer mode any template is
// delivered, without these rules (the developer console's SendMail).
Json SdM(CloudScriptContext& ctx) {
    const std::string fn = "SdM";
    const Json& ids = ArgList(ctx, fn, "MailTypeList");
    DataTableRows table = DataTableRows::Load(ctx.Db());
    MailBox box(ctx);
    for (const auto& value : ids) {
        if (!value.is_number_integer()) Refuse(fn, "\"MailTypeList\" must hold mail ids");
        int64_t id = value.get<int64_t>();
        const Json& row = Template(fn, table, id);
        int64_t kind = row.value("mailRewardType", 0);
        std::string key = std::to_string(id);
        if (ctx.DeveloperMode()) {
            // any template, no claim
        } else if (kind == kPreRegistration) {
            auto end = EventEnd(TitleDataValue(ctx, "GameContents"));
            if (!end || *end < Ticks(ctx.Now())) Refuse(fn, "the pre-registration event is over");
            if (LastClaim(ctx, "ar_mail", key)) Refuse(fn, "pre-registration mail " + key + " was sent");
            AddClaim(ctx, "ar_mail", key);
        } else if (kind == kTimeReward) {
            int64_t cycle = table.Const("timeRewardCycle", 1);
            int64_t hour = (ctx.Now() % kDayMs) / (3600 * 1000);
            int64_t slot = (cycle > 0 ? hour / cycle : 0) + 1;
            int64_t expected = 0;
            if (slot == table.Const("timeRewardTimeCount1", 0) || slot == table.Const("timeRewardTimeCount3", 0))
                expected = table.Const("timeRewardMailId1", 0);
            else if (slot == table.Const("timeRewardTimeCount2", 0) || slot == table.Const("timeRewardTimeCount4", 0))
                expected = table.Const("timeRewardMailId2", 0);
            if (id != expected) Refuse(fn, "mail " + key + " is not the time reward of slot " + std::to_string(slot));
            if (ClaimsSince(ctx, "time_reward", std::to_string(slot), DayStart(ctx.Now())) > 0)
                Refuse(fn, "the time reward of slot " + std::to_string(slot) + " was sent today");
            AddClaim(ctx, "time_reward", std::to_string(slot));
        } else {
            Refuse(fn, "mail " + key + " is not a pre-registration or time-reward mail");
        }
        box.Add(id);
    }
    box.Save();
    return box.Record();
}

// "SendMail": only the templates the rules allow; the development title also sends the
// customer-service templates.
Json SendMail(CloudScriptContext& ctx) {
    const std::string fn = "SendMail";
    int64_t id = ArgInt(ctx, fn, "mailType");
    DataTableRows table = DataTableRows::Load(ctx.Db());
    const Json& row = Template(fn, table, id);
    GameRules rules = GameRules::Load(ctx.Db());
    bool allowed = std::find(rules.sendMailTemplates.begin(), rules.sendMailTemplates.end(), id) !=
                       rules.sendMailTemplates.end() ||
                   (ctx.IsDevelopmentTitle() && row.value("mailRewardType", 0) == kCustomerService);
    if (!allowed) Refuse(fn, "mail " + std::to_string(id) + " cannot be sent by the client");
    MailBox box(ctx);
    Json mail = box.Add(id);
    box.Save();
    return mail;
}

// "RmM": removes the caller's mails with these sequence numbers.
Json RmM(CloudScriptContext& ctx) {
    const std::string fn = "RmM";
    std::set<int64_t> seqs;
    for (const auto& value : ArgList(ctx, fn, "MailList")) {
        if (!value.is_number_integer()) Refuse(fn, "\"MailList\" must hold mail sequence numbers");
        seqs.insert(value.get<int64_t>());
    }
    MailBox box(ctx);
    box.Remove(seqs);
    box.Save();
    return box.Record();
}

} // namespace

void RegisterMailFunctions(CloudScriptRegistry& registry) {
    registry.Register("SdM", &SdM);
    registry.Register("SendMail", &SendMail);
    registry.Register("RmM", &RmM);
}

} // namespace drift::server
