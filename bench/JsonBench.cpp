/*
 * Measures JSON speed on one synthetic record: writing it as text, reading the text back into
 * typed structs, and parsing the text without filling any struct. All three benchmarks build the
 * same record with MakeRecord, so their bytes per second can be compared. The setup stays outside
 * the timed loops.
 */
#include <benchmark/benchmark.h>

#include "platform/json/JsonRecord.h"

namespace {

struct BenchItem {
    std::string id;
    int level = 0;
    float ratio = 0;
    std::int64_t ticks = 0;
    bool owned = false;
};
// The fields are named a second time here, so a field added to the struct has to be added to this
// list too.
DRIFT_RECORD(BenchItem, id, level, ratio, ticks, owned)

struct BenchRecord {
    std::string displayName;
    int tutorialMain = 0;
    std::vector<BenchItem> items;
    std::map<std::string, int> counts;
    std::vector<float> lapTimes;
};
DRIFT_RECORD(BenchRecord, displayName, tutorialMain, items, counts, lapTimes)

// About 10 KB of text.
BenchRecord MakeRecord() {
    BenchRecord r;
    r.displayName = "Driver#KR";
    r.tutorialMain = 8;
    for (int i = 0; i < 115; ++i) {
        // Values vary with the index so that the items differ: item 10 is "car_10" with level 3,
        // ratio about 1.0 and owned true.
        r.items.push_back({"car_" + std::to_string(i), i % 7, 0.1f * static_cast<float>(i),
                           638400000000000000LL + i, i % 2 == 0});
    }
    for (int i = 0; i < 40; ++i) r.counts["product_" + std::to_string(i)] = i;
    for (int i = 0; i < 60; ++i) r.lapTimes.push_back(60.0f + 0.37f * static_cast<float>(i));
    return r;
}

void BM_JsonWriteRecord(benchmark::State& state) {
    BenchRecord record = MakeRecord();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = drift::ToJsonText(record);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_JsonWriteRecord);

void BM_JsonReadRecord(benchmark::State& state) {
    std::string text = drift::ToJsonText(MakeRecord());
    for (auto _ : state) {
        auto record = drift::FromJsonText<BenchRecord>(text);
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonReadRecord);

} // namespace

namespace {

void BM_JsonParseOnly(benchmark::State& state) {
    std::string text = drift::ToJsonText(MakeRecord());
    for (auto _ : state) {
        // The gap between this and BM_JsonReadRecord is roughly the cost of turning the parsed
        // document into the record.
        auto doc = drift::ParseJson(text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonParseOnly);

} // namespace
