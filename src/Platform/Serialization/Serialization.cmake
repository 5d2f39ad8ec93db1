# JSON records, scene files and node templates, object paths and the type registry.
target_sources(Platform PRIVATE
    Serialization/JsonDocument.cpp Serialization/JsonDocument.h
    Serialization/JsonRecord.cpp Serialization/JsonRecord.h
    Serialization/NodeTemplate.h
    Serialization/ObjectPath.cpp Serialization/ObjectPath.h
    Serialization/ReadContext.h
    Serialization/SceneFile.cpp Serialization/SceneFile.h
    Serialization/TypeRegistry.cpp Serialization/TypeRegistry.h)
target_link_libraries(Platform PUBLIC nlohmann_json::nlohmann_json)
