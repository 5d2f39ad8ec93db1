/*
 * Finds the keyboard through the current input state on each call.
 */
#include "Platform/Input/Keyboard.h"

#include "Platform/Input/InputState.h"

Keyboard* Keyboard::current() { return InputState::Current().keyboard(); }
