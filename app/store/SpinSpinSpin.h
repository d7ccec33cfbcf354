#pragma once
#include <algorithm>
#include <memory>
#include <optional>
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

// The loot-box roll: car ids drawn by weight from a pool of the title data "SpinData" (the
// featured pick-up car counts double). A failed roll (an empty pool, a weight of 0) gives no list.
class SpinSpinSpin {
public:
    static std::optional<std::vector<std::string>> DoSpinCommon(int spinCount);
    static std::optional<std::vector<std::string>> DoSpinRare(int spinCount);
    static std::optional<std::vector<std::string>> Spin(const std::vector<QV_O_SpinNode>& nodeList, int spinCount);
};
