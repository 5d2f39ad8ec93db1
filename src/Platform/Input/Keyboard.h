#pragma once

#include "Platform/Input/Key.h"

#include <bitset>

/// A physical keyboard. A phone usually has none: `Keyboard::current()` is then null, and code
/// that reads keys checks for that first.
class Keyboard {
public:
    /// The attached keyboard of the running host, or null when none is attached.
    static Keyboard* current();

    /// True in the one frame in which the key went down.
    bool WasPressedThisFrame(Key key) const { return _pressedThisFrame.test(Index(key)); }
    /// True in the one frame in which the key came up.
    bool WasReleasedThisFrame(Key key) const { return _releasedThisFrame.test(Index(key)); }
    /// True while the key is held (including the frame it went down).
    bool IsPressed(Key key) const { return _down.test(Index(key)); }

private:
    friend class InputState;
    static constexpr std::size_t Index(Key key) { return static_cast<std::size_t>(key); }

    std::bitset<kKeyCount> _down;
    std::bitset<kKeyCount> _pressedThisFrame;
    std::bitset<kKeyCount> _releasedThisFrame;
};
