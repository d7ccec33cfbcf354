#pragma once
#include <algorithm>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/data/QV_SpinData.h"

namespace WeightedRandomization {

// Where a weighted pick takes its draws from.
class IRandomizationProvider {
public:
    virtual ~IRandomizationProvider() = default;
    virtual double NextRandomValue() = 0;
};

// The game's seeded random source: a float in [0, 1], both ends possible, widened to double.
// The provider of every roll.
class EngineRandomizationProvider : public IRandomizationProvider {
public:
    double NextRandomValue() override;
    static std::shared_ptr<IRandomizationProvider> Default();
};

// A standard generator of its own, seeded from the clock when the provider is made: the next
// double in [0, 1). Never the game's seeded source; no roll selects it.
class SystemRandomizationProvider : public IRandomizationProvider {
public:
    SystemRandomizationProvider();
    double NextRandomValue() override;
    static std::shared_ptr<IRandomizationProvider> Default();

    std::mt19937_64 rand;
};

// One entry of the picker: its value, its share and the cumulative share up to it.
template <class T>
struct WeightedChance {
    T Value{};
    double Weight = 0;
    double AdjustedWeight = 0;
};

// A weighted picker: the shares laid end to end, smallest first (stable among equals); a draw
// takes the first entry whose cumulative share is at least the draw. A draw above the last
// cumulative share (shares summing below 1) gives the last entry; an empty picker has nothing
// to give (`GetNext` throws `std::logic_error`).
template <class T>
class WeightedRandomizer {
public:
    std::shared_ptr<IRandomizationProvider> Provider;

    // A weight of exactly 0 is refused (`std::invalid_argument`); an equal value takes the new
    // weight in its place.
    void AddOrUpdateWeight(const T& value, double weight) {
        if (weight == 0) throw std::invalid_argument("weighted value cannot have a 0% chance.");
        for (auto& w : weights)
            if (w.Value == value) {
                w.Weight = weight;
                adjusted = false;
                return;
            }
        weights.push_back({value, weight, 0});
        adjusted = false;
    }
    void RemoveWeight(const T& value) {
        for (auto it = weights.begin(); it != weights.end(); ++it)
            if (it->Value == value) {
                weights.erase(it);
                adjusted = false;
                return;
            }
    }
    void ClearWeights() {
        weights.clear();
        adjusted = false;
    }
    T GetNext() {
        if (!Provider) Provider = EngineRandomizationProvider::Default();
        if (!adjusted) CalculateAdjustedWeights();
        if (weights.empty()) throw std::logic_error("no weighted value to pick from");
        const double d = Provider->NextRandomValue();
        for (const auto& w : weights)
            if (w.AdjustedWeight >= d) return w.Value;
        return weights.back().Value;
    }
    const std::vector<WeightedChance<T>>& Weights() const { return weights; }

private:
    void CalculateAdjustedWeights() {
        std::stable_sort(weights.begin(), weights.end(),
                         [](const WeightedChance<T>& a, const WeightedChance<T>& b) { return a.Weight < b.Weight; });
        double sum = 0;
        for (auto& w : weights) {
            sum += w.Weight;
            w.AdjustedWeight = sum;
        }
        adjusted = true;
    }
    std::vector<WeightedChance<T>> weights;
    bool adjusted = false;
};

} // namespace WeightedRandomization

// What a roll gives: the drawn car ids in draw order, or a failure with its reason (an empty
// pool, a share of 0). A failure is never an empty list: test the result before using it.
class SpinResult {
public:
    static SpinResult Drawn(std::vector<std::string> cars) {
        SpinResult r;
        r._ok = true;
        r._cars = std::move(cars);
        return r;
    }
    static SpinResult Failed(std::string why) {
        SpinResult r;
        r._error = std::move(why);
        return r;
    }
    bool has_value() const { return _ok; }
    explicit operator bool() const { return _ok; }
    // The cars; empty for a failed roll.
    const std::vector<std::string>& operator*() const { return _cars; }
    std::vector<std::string>& operator*() { return _cars; }
    const std::vector<std::string>* operator->() const { return &_cars; }
    // Why the roll failed; empty for a drawn one.
    const std::string& error() const { return _error; }

private:
    bool _ok = false;
    std::vector<std::string> _cars;
    std::string _error;
};

// The loot-box roll: car ids drawn by weight from a pool of the title data "SpinData" (the
// first row of the featured pick-up car counts double). Stateless; the loaded pools are only
// read. `provider` (tests) replaces the game's random source for the car draws.
class SpinSpinSpin {
public:
    static SpinResult DoSpinCommon(int spinCount);
    static SpinResult DoSpinRare(int spinCount);
    static SpinResult Spin(const std::vector<QV_O_SpinNode>& nodeList, int spinCount,
                           std::shared_ptr<WeightedRandomization::IRandomizationProvider> provider = nullptr);
};
