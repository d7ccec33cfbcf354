#pragma once
#include <cstdint>

namespace drift {

// A small seeded stream of numbers owned by whoever draws from it: placeholder
// sounds, particle systems, a car's presentation. It is kept apart
// from the game's random source (Random) so that drawing, hearing or emitting
// never changes what the game draws; the same seed gives the same values on
// every build. xorshift32.
class SeededStream {
public:
    SeededStream() = default;
    explicit SeededStream(uint32_t seed) { Seed(seed); }

    // Restarts from `seed` (0, which xorshift never leaves, takes a fixed seed).
    void Seed(uint32_t seed) { state_ = seed != 0 ? seed : kSeedForZero; }

    uint32_t NextBits() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Uniform in [0, 1], both ends possible (the top 24 bits).
    float Unit() { return static_cast<float>(NextBits() >> 8) / static_cast<float>((1u << 24) - 1u); }
    // Uniform in [min, max], both ends possible.
    float Range(float min, float max) { return min + (max - min) * Unit(); }
    // Uniform in [-1, 1].
    float Signed() { return Unit() * 2.0f - 1.0f; }

private:
    static constexpr uint32_t kSeedForZero = 0x6D2B79F5u;
    uint32_t state_ = kSeedForZero;
};

} // namespace drift
