#pragma once

// The process-wide store of everything loaded. So far only its constant: the
// nitro of one gauge, which is also the cost of one boost.
class QV_Data {
public:
    static constexpr float NITRO_GAUGE_MAX = 1000.0f;
};
