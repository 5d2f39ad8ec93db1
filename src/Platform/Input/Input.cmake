# Touches, the mouse, an optional keyboard and input actions, published once a frame at the input
# step (the play-script steps that touch the screen and press keys are the host's).
target_sources(Platform PRIVATE
    Input/Input.cpp Input/Input.h
    Input/InputAction.cpp Input/InputAction.h
    Input/InputState.cpp Input/InputState.h
    Input/Key.h
    Input/Keyboard.cpp Input/Keyboard.h
    Input/Touch.h)
