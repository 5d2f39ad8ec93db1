# The UI toolkit: canvases, rectangles of the layout, graphics (images, raw images, sprites, text
# labels, lines), controls (buttons, toggles and groups, dropdowns, input fields with the
# on-screen keyboard, sliders), the event system that turns touches into pointer events, the
# immediate-mode overlay (recorded headless), and the play-script steps that tap, drag and type.
target_sources(Platform PRIVATE
    UI/Button.cpp UI/Button.h
    UI/Canvas.cpp UI/Canvas.h
    UI/CanvasScaler.cpp UI/CanvasScaler.h
    UI/Dropdown.cpp UI/Dropdown.h
    UI/EventSystem.cpp UI/EventSystem.h
    UI/Graphic.cpp UI/Graphic.h
    UI/GUI.cpp UI/GUI.h
    UI/Image.cpp UI/Image.h
    UI/InputField.cpp UI/InputField.h
    UI/Legibility.cpp UI/Legibility.h
    UI/PointerEvents.h
    UI/RawImage.cpp UI/RawImage.h
    UI/RectTransform.cpp UI/RectTransform.h
    UI/Selectable.cpp UI/Selectable.h
    UI/Slider.cpp UI/Slider.h
    UI/Sprite.cpp UI/Sprite.h
    UI/Text.cpp UI/Text.h
    UI/Toggle.cpp UI/Toggle.h UI/ToggleGroup.h
    UI/UILineRenderer.cpp UI/UILineRenderer.h
    UI/ScreenTranscript.cpp UI/ScreenTranscript.h
    UI/VerticalLayoutGroup.cpp UI/VerticalLayoutGroup.h)
set_source_files_properties(UI/Sprite.cpp PROPERTIES COMPILE_OPTIONS -Wno-unused-function)
