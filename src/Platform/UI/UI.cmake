# Text labels, buttons, input fields and sliders, and the immediate-mode overlay (recorded
# headless).
target_sources(Platform PRIVATE
    UI/Button.h
    UI/GUI.cpp UI/GUI.h
    UI/InputField.h
    UI/Slider.h
    UI/Text.h
    UI/Widgets.cpp)
