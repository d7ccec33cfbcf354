/*
 * Produces the game's random numbers from one shared generator, with an optional queue of scripted
 * values that is used up first. Value() and the integer Range() try the script and then fall back
 * to the generator; the float Range() is built on Value(). One mutex guards both script and
 * generator, so concurrent draws are each whole, though their order depends on the threads.
 */
#include "platform/random/Random.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

#include "platform/reset/ProcessReset.h"

namespace drift {

namespace {

// PCG32 (O'Neill): small, fast and the same on every platform, unlike the
// standard distributions.
class Pcg32 {
public:
    // The first Next() moves the state from 0 to the increment, the seed is added, and the second
    // Next() mixes it in before any number is handed out.
    void Seed(std::uint64_t seed) {
        state = 0;
        Next();
        state += seed;
        Next();
    }
    std::uint32_t Next() {
        std::uint64_t old = state;
        state = old * 6364136223846793005ULL + increment;
        auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<std::uint32_t>(old >> 59u);
        // The mask keeps the left shift in range: with rot 0 it would be 32, which is undefined
        // for a 32-bit value, and becomes 0.
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    // Uniform in [0, bound), without modulo bias.
    std::uint32_t Below(std::uint32_t bound) {
        // This is 2^32 mod bound, computed in 32 bits. For bound 10 it is 6, so draws 0 to 5 are
        // rejected and the 4294967290 left divide evenly by 10. The bound must not be 0.
        std::uint32_t threshold = (0u - bound) % bound;
        for (;;) {
            std::uint32_t r = Next();
            if (r >= threshold) return r % bound;
        }
    }

private:
    std::uint64_t state = 0;
    static constexpr std::uint64_t increment = 1442695040888963407ULL;
};

struct RandomState {
    std::mutex mutex;
    Pcg32 generator;
    std::deque<double> script;
    RandomState() { generator.Seed(0); }
};

RandomState& State() {
    static RandomState state;
    return state;
}

bool TakeScripted(RandomState& s, double& u) {
    if (s.script.empty()) return false;
    u = std::clamp(s.script.front(), 0.0, 1.0);
    s.script.pop_front();
    return true;
}

constexpr std::uint32_t kUnitSteps = 1u << 24; // float resolution on [0, 1]

} // namespace

float Random::Value() {
    RandomState& s = State();
    std::lock_guard lock(s.mutex);
    double u;
    if (TakeScripted(s, u)) return static_cast<float>(u);
    // kUnitSteps + 1 equally likely values, 0 and 1 included.
    return static_cast<float>(s.generator.Below(kUnitSteps + 1)) / static_cast<float>(kUnitSteps);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    RandomState& s = State();
    std::lock_guard lock(s.mutex);
    // Widening first avoids int overflow: the full int range gives 4294967295, which still fits in
    // 32 unsigned bits.
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    double u;
    if (TakeScripted(s, u)) {
        // With Range(0, 10), 0.5 gives offset 5, while 1.0 gives 10 and is capped to 9.
        auto offset = static_cast<std::int64_t>(std::floor(u * span));
        return static_cast<int>(min + std::min<std::int64_t>(offset, span - 1));
    }
    return static_cast<int>(min + static_cast<std::int64_t>(s.generator.Below(span)));
}

float Random::Range(float min, float max) {
    // Value() takes the lock itself; holding it here as well would deadlock, as std::mutex is not
    // recursive.
    return min + (max - min) * Value();
}

void Random::Seed(std::uint64_t seed) {
    RandomState& s = State();
    std::lock_guard lock(s.mutex);
    // A script still waiting is kept and is used before the new sequence.
    s.generator.Seed(seed);
}

void Random::Script(std::vector<double> unitValues) {
    RandomState& s = State();
    std::lock_guard lock(s.mutex);
    s.script.assign(unitValues.begin(), unitValues.end());
}

size_t Random::ScriptedLeft() {
    RandomState& s = State();
    std::lock_guard lock(s.mutex);
    return s.script.size();
}

void Random::Reset() {
    RandomState& s = State();
    std::lock_guard lock(s.mutex);
    s.script.clear();
    s.generator.Seed(0);
}

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, &drift::Random::Reset);
} // namespace
