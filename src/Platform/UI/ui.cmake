target_sources(Platform PRIVATE
    UI/Button.h
    UI/InputField.h
    UI/Slider.h
    UI/Text.h
    UI/Widgets.cpp)
