/*
 * Produces the league's bots and their recordings by simulating every bot on every track of the
 * data table. ReadCarData loads the title data, Bots derives each bot's car, points and driving
 * style from fixed tables and its position in the tier, and MakeBots sends each pair of bot and
 * track through DriveTrack. DriveTrack builds the track's spline, has Resimulator::Drive race on
 * it with the context from ContextFor, and labels the result. Nothing here is random, so the same
 * tables and title data give the same bots.
 */
#include "race/replay/ShippedRecordings.h"

#include <algorithm>
#include <filesystem>

#include "app/util/KelConstants.h"
#include "platform/core/Core.h"
#include "platform/fs/File.h"
#include "race/track/TrackFile.h"

namespace ShippedRecordings {

namespace {

// Nicknames and countries of the bots, six per league tier (lowest tier first).
struct Person {
    const char* name;
    const char* country;
};
// Thirty entries, enough for five tiers of kPerTier bots without repeating a name.
constexpr Person kPeople[] = {
    {"Pebbles", "US"},  {"Doodle", "GB"},    {"Sunny", "AU"},    {"Minho", "KR"},    {"Kaito", "JP"},
    {"Lena", "DE"},     {"Rafa", "ES"},      {"Chloe", "FR"},    {"Jiwoo", "KR"},    {"Marco", "IT"},
    {"Tiago", "BR"},    {"Nadia", "RU"},     {"Skid", "CA"},     {"Yuna", "KR"},     {"Oskar", "SE"},
    {"Priya", "IN"},    {"Hiro", "JP"},      {"Ines", "PT"},     {"Apex", "US"},     {"Seoyeon", "KR"},
    {"Vlad", "PL"},     {"Emma", "NL"},      {"Takumi", "JP"},   {"Lucas", "MX"},    {"Drifty", "NZ"},
    {"Hana", "KR"},     {"Ryo", "JP"},       {"Zoe", "GB"},      {"Ghostline", "US"}, {"Nitro", "DE"},
};
constexpr int kPerTier = 6;

// Keeps the order of carIdList, which decides what car each bot gets.
std::vector<std::string> CarsOf(const data_GameData& table, const std::string& rarity) {
    std::vector<std::string> out;
    for (const std::string& id : table.carInfoDictionary.carIdList)
        if (table.carInfoDictionary.CarRarity(id) == rarity) out.push_back(id);
    return out;
}

} // namespace

CarData ReadCarData(const std::string& contentDir, std::string* error) {
    CarData data;
    // Drops whatever has been read so far, so a caller sees either complete data or an empty
    // CarData, never a mix.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return CarData{};
    };
    const std::string path = contentDir + "/title/title-data.json";
    auto text = drift::File::ReadText(path);
    if (!text) return fail(path + ": " + text.Error().Text());
    auto json = drift::ParseJson(text.Value());
    if (!json || !json.Value().is_object()) return fail(path + ": not a JSON object");
    const drift::Json& d = json.Value();
    // A missing section is read from an empty object or array, so it is not reported as missing;
    // the check below catches only sections that fail to convert.
    auto spec = drift::FromJson<QV_CarSpecData>(d.value("CarSpec", drift::Json::object()));
    auto stats = drift::FromJson<std::vector<QV_CarStats>>(d.value("CarStats", drift::Json::array()));
    auto contents = drift::FromJson<QV_GameContents>(d.value("GameContents", drift::Json::object()));
    if (!spec || !stats || !contents) return fail(path + ": CarSpec, CarStats or GameContents does not read");
    data.carSpec.To_QV_O_CarSpecData(spec.Value());
    data.carStats = stats.Value();
    data.gameContents = contents.Value();
    return data;
}

std::vector<Bot> Bots(const data_GameData& table) {
    struct TierPlan {
        const char* rarity;
        int star;
        int level;             // part level of the first bot; each next one a level more
        int pressLate;         // frames late into a zone for the first bot; each next one less
        int skipEvery;
        bool superBoosts;
    };
    const TierPlan plans[] = {
        {"common", 1, 1, 18, 2, false}, {"common", 1, 3, 10, 3, false}, {"rare", 2, 4, 6, 4, false},
        {"epic", 2, 6, 3, 6, true},     {"legendary", 3, 9, 1, 0, true},
    };
    std::vector<Bot> bots;
    int n = 0;
    // Plans are matched to tiers by position. Tiers past the fifth get no bots, and a shorter tier
    // list leaves the last plans unused.
    for (size_t t = 0; t < table.leagueTierInfoList.size() && t < std::size(plans); ++t) {
        const data_LeagueTierInfo& tier = table.leagueTierInfoList[t];
        const TierPlan& plan = plans[t];
        std::vector<std::string> cars = CarsOf(table, plan.rarity);
        // The epic cars go behind the legendary ones and are reached only when those run out: with
        // four legendary cars, the fifth and sixth bots drive the first two epics.
        if (plan.star >= 3) {   // the top tier mixes in the best epic cars
            auto epic = CarsOf(table, "epic");
            cars.insert(cars.end(), epic.begin(), epic.end());
        }
        // The car is picked modulo the list's size, so the list must not be empty.
        if (cars.empty()) cars.push_back(data_CarInfoDictionary::DEFAULT_CAR_ID);
        // At most 1200 points of a tier are used, which keeps the bots close together in a wide
        // one. Each bot sits in the middle of one of six equal slices: for a tier from 1000 to
        // 5000 the span is 1200 and the bots get 1100, 1300, 1500, 1700, 1900 and 2100.
        const int span = std::min(tier.maxValue, tier.minValue + 1200) - tier.minValue;
        // k restarts in each tier and sets the bot's strength there, while n runs on over all
        // tiers, so ids and names stay distinct: the second tier begins with n = 6, which is
        // "bot-007".
        for (int k = 0; k < kPerTier; ++k, ++n) {
            const Person& person = kPeople[n % std::size(kPeople)];
            Bot bot;
            char id[16];
            std::snprintf(id, sizeof id, "bot-%03d", n + 1);
            bot.customId = id;
            bot.displayName = std::string(person.name) + "#" + person.country;
            // Spread over the tier, ends included, so a search anywhere finds neighbours.
            bot.leaguePoints = tier.minValue + span * (2 * k + 1) / (2 * kPerTier);
            bot.car.carId = cars[k % cars.size()];
            bot.car.star = plan.star;
            // Integer division raises the level with every second bot: a plan level of 1 gives 1,
            // 1, 2, 2, 3, 3.
            const int level = plan.level + k / 2;
            bot.car.lvSpeed = level;
            bot.car.lvAccel = level;
            // Charge and tank stay one level behind speed and acceleration but never below 1, so
            // for those same six bots they are 1, 1, 1, 1, 2, 2.
            bot.car.lvCharge = std::max(1, level - 1);
            bot.car.lvTank = std::max(1, level - 1);
            // Each bot presses two frames sooner than the one before, down to no delay: 18, 16,
            // 14, 12, 10, 8 in the first tier and 1, 0, 0, 0, 0, 0 in the fifth.
            bot.style.pressLateFrames = std::max(0, plan.pressLate - 2 * k);
            // A larger value skips fewer zones, so later bots drift more: 2, 2, 3, 3, 4, 4 in the
            // first tier. Zero means no skipping and must stay zero, or adding k / 2 would make
            // the top tier's later bots skip zones.
            bot.style.skipEveryZone = plan.skipEvery == 0 ? 0 : plan.skipEvery + k / 2;
            bot.style.boostAfterRelease = plan.superBoosts && k % 2 == 1;
            // The third and sixth bots of each tier hold the drift six frames past the zone's end.
            bot.style.releaseLateFrames = k % 3 == 2 ? 6 : 0;
            bots.push_back(bot);
        }
    }
    return bots;
}

RaceContext ContextFor(const QV_O_CarItem& car, const CarData& data) {
    RaceContext c;
    c.carSpec = data.carSpec;
    QV_CarStats stats;
    auto row = std::find_if(data.carStats.begin(), data.carStats.end(),
                            [&](const QV_CarStats& s) { return s.Id == car.carId; });
    // A car without a row in the table leaves the context's carStats at their defaults.
    if (row != data.carStats.end()) {
        c.carStats = *row;
        stats = *row;
    }
    c.ownedCar = car;
    // The maximum level is worked out as if this car were the only one owned.
    c.maxLevel = KelConstants::MaxLevel(car.carId, {car}, data.carStats, data.carSpec);
    c.gameContents = data.gameContents;
    return c;
}

std::shared_ptr<RecordingData> DriveTrack(const std::string& trackName, const QV_O_CarItem& car,
                                          Resimulator::DriverStyle style, const std::string& displayName,
                                          const CarData& data) {
    auto track = TrackFile::LoadTrack(trackName);
    if (!track) return nullptr;
    BezierSolution::BezierSpline* spline = track.Value().Build();
    auto rec = Resimulator::Drive(style, spline, ContextFor(car, data), kLaps);
    // The spline lives on a game object made by Build for this run alone. It is destroyed before
    // the null check, so a run without a goal leaves none behind.
    drift::Engine::DestroyImmediate(spline->gameObject());
    if (!rec) return nullptr;
    rec->carId = car.carId;
    rec->displayName = displayName;
    // Stamped from the title data because RecordingParser refuses versions above the game's
    // RecordVersion.
    rec->version = data.gameContents.RecordVersion;
    return rec;
}

drift::Json MakeBots(const data_GameData& table, const CarData& data, std::vector<std::string>& faults) {
    drift::Json bots = drift::Json::array();
    for (const Bot& bot : Bots(table)) {
        drift::Json entry = drift::Json::object();
        entry["CustomId"] = bot.customId;
        entry["DisplayName"] = bot.displayName;
        entry["LeaguePoints"] = bot.leaguePoints;
        entry["Car"] = drift::ToJson(bot.car);
        entry["Recordings"] = drift::Json::object();
        entry["Records"] = drift::Json::object();
        for (const data_TrackInfo& track : table.trackInfoList) {
            auto rec = DriveTrack(track.trackName, bot.car, bot.style, bot.displayName, data);
            // One failed track does not cost the bot its place: the track is absent from both
            // Recordings and Records, and the bot is still added with the others. Faults are
            // appended to whatever the caller's list already holds.
            if (!rec) {
                faults.push_back(bot.customId + " on " + track.trackName + ": no goal");
                continue;
            }
            entry["Recordings"][track.rpKey] = drift::ToJson(*rec);
            entry["Records"][track.lbKey] = rec->record;
        }
        bots.push_back(entry);
    }
    return drift::Json{{"Bots", bots}};
}

} // namespace ShippedRecordings
