target_sources(Platform PRIVATE
    Core/Object.cpp Core/Object.h
    Core/Ref.h)
