#pragma once
#include <type_traits>

// The race car's enums. They live at namespace scope so that the car's
// companions can name each other's types without including each other; the
// classes expose them under their own names (BezierCar::CarState, DriftCar::StopType, ...).

// Where a car's inputs come from and which bookkeeping runs.
enum class BezierCarPlayMode { NormalPlayer = 0, ReplayCompetitor = 1, ReplayGhost = 2, RecordingPlayer = 3 };

// Flags of a race car's state, announced on every assignment.
enum class BezierCarState : int {
    None = 0,
    Drift = 1,
    Boosting = 4,
    BoostingShort = 8,
    SuperBoost = 16,
    Spin = 32,
    Starting = 64,
    Right = 256,
    Left = 512,
};

// Flags of the drift logic. Between frames the state is None or
// Start | InitDrift | Right-or-Left; the rest exist only while a stop runs.
enum class DriftCarState : int {
    None = 0,
    Start = 1,
    Finish = 2,
    Boost = 4,
    BoostShort = 8,
    End = 16,
    Spin = 32,
    AutoRelease = 64,
    Right = 256,
    Left = 512,
    Spinning = 1024,
    InitDrift = 2048,
};

// How a drift ended. A button release and a release by firing a boost both use Release.
enum class DriftStopType { Boost = 0, Release = 1, AutoRelease = 2, Spin = 3 };

// Nitro gain class of a drifting frame.
enum class DriftNitroType { DriftNormal = 0, DriftBoost = 1, DriftSuper = 2 };

template <class E>
struct IsRaceFlags : std::false_type {};
template <>
struct IsRaceFlags<BezierCarState> : std::true_type {};
template <>
struct IsRaceFlags<DriftCarState> : std::true_type {};

template <class E>
    requires IsRaceFlags<E>::value
constexpr E operator|(E a, E b) {
    return static_cast<E>(static_cast<int>(a) | static_cast<int>(b));
}
template <class E>
    requires IsRaceFlags<E>::value
constexpr E operator&(E a, E b) {
    return static_cast<E>(static_cast<int>(a) & static_cast<int>(b));
}
template <class E>
    requires IsRaceFlags<E>::value
constexpr E operator~(E a) {
    return static_cast<E>(~static_cast<int>(a));
}
// Whether `value` holds any of the flags in `flags`.
template <class E>
    requires IsRaceFlags<E>::value
constexpr bool HasFlag(E value, E flags) {
    return (static_cast<int>(value) & static_cast<int>(flags)) != 0;
}
