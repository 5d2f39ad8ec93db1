target_sources(Platform PRIVATE
    Core/Component.cpp Core/Component.h
    Core/Error.h
    Core/Find.h
    Core/Node.cpp Core/Node.h
    Core/Object.cpp Core/Object.h
    Core/Operations.h
    Core/Ref.h
    Core/Scene.cpp Core/Scene.h
    Core/SceneManager.h
    Core/Variant.h)
