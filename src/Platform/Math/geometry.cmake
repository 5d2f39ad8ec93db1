# Rectangles and rays (screen rectangles, camera rays).
target_sources(Platform PRIVATE
    Math/Ray.h
    Math/Rect.h)
