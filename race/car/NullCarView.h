#pragma once
#include "race/car/CarView.h"

// The view of a headless race: shows nothing.
class NullCarView final : public CarView {
public:
    static NullCarView& Instance() {
        static NullCarView view;
        return view;
    }
};
