# Objects, nodes, components and scenes, their lifecycle walk, and the interface to whoever runs
# them (the host), so that the scene graph stands without one.
target_sources(Platform PRIVATE
    Core/Component.cpp Core/Component.h Core/ComponentCast.h
    Core/Error.h
    Core/Find.h
    Core/Lifecycle.cpp Core/Lifecycle.h
    Core/Node.cpp Core/Node.h
    Core/Object.cpp Core/Object.h
    Core/Operations.cpp Core/Operations.h
    Core/Ref.h
    Core/Scene.cpp Core/Scene.h
    Core/SceneManager.cpp Core/SceneManager.h
    Core/SceneRunner.cpp Core/SceneRunner.h
    Core/Variant.cpp Core/Variant.h)
