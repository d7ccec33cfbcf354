#pragma once
#include <cstdint>
#include <string_view>

namespace drift {

// FNV-1a of a name: the seed that makes generated things (placeholder art and
// sounds, a particle system without a seed of its own) the same on every run.
constexpr uint32_t NameHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

} // namespace drift
