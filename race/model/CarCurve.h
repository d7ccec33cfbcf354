#pragma once
#include <utility>
#include <vector>

// A curve on 0..1 as a piecewise-linear table of (x, y) keys in rising x;
// below the first key the first y, above the last the last y. No keys: 0.
struct CarCurve {
    std::vector<std::pair<float, float>> keys;

    float Evaluate(float x) const {
        if (keys.empty()) return 0;
        if (x <= keys.front().first) return keys.front().second;
        for (size_t i = 1; i < keys.size(); ++i) {
            if (x <= keys[i].first) {
                const auto& [x0, y0] = keys[i - 1];
                const auto& [x1, y1] = keys[i];
                return x1 > x0 ? y0 + (y1 - y0) * ((x - x0) / (x1 - x0)) : y1;
            }
        }
        return keys.back().second;
    }
};
