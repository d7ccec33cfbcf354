#pragma once

namespace drift {

// Keys the game and its tools read. Letters and digits are contiguous so
// KeyCode(int(KeyCode::A) + i) works.
enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Escape, Space, Return, Backspace, Tab, Delete, Home, End,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// The race's buttons, also reachable from the keyboard (see Input::RaceKey).
enum class RaceButton { Drift, Boost, StartPedal, Spin, Count };

} // namespace drift
