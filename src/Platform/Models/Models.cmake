# Model files (glTF 2.0, OBJ) read into meshes through Assimp; its headers stay in ModelFile.cpp.
target_sources(Platform PRIVATE
    Models/ModelFile.cpp Models/ModelFile.h)
find_package(assimp CONFIG REQUIRED)
target_link_libraries(Platform PRIVATE assimp::assimp)
