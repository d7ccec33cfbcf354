#pragma once
#include <cstdint>

// A car's own small random source for presentation (the drift-zone push
// strength), apart from the game's random so that drawing never changes what
// the game draws. xorshift32, reseeded at every race start.
class CarRandom {
public:
    void Seed(uint32_t seed) { state_ = seed != 0 ? seed : 0x6D2B79F5u; }
    // Uniform in [min, max], both ends possible.
    float Range(float min, float max) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        float unit = static_cast<float>(state_ >> 8) / static_cast<float>((1u << 24) - 1u);
        return min + (max - min) * unit;
    }

private:
    uint32_t state_ = 0x6D2B79F5u;
};
