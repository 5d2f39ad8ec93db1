# The immediate-mode overlay (recorded headless).
target_sources(Platform PRIVATE
    UI/GUI.cpp UI/GUI.h)
