/*
 * Lists the keys and ties them to their names. The values run from 0 without gaps because they
 * serve as bit positions in sets of `kKeyCount` bits.
 */
#pragma once

#include "Platform/Serialization/EnumNames.h"

/// The keys of a physical keyboard, named as play scripts write them ("R", "F1", "Space").
enum class Key {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    // `kKeyCount` is taken from DownArrow, so a new key goes before it, and into the name list
    // below.
    Space, Enter, Escape, Backspace, Tab, LeftArrow, RightArrow, UpArrow, DownArrow,
};
VONTRA_ENUM_NAMES(Key, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
                  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
                  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
                  Space, Enter, Escape, Backspace, Tab, LeftArrow, RightArrow, UpArrow, DownArrow)

inline constexpr int kKeyCount = static_cast<int>(Key::DownArrow) + 1;
