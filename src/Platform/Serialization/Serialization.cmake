# JSON records, scene files and node templates, object paths, and the type registry: value codecs
# (how a field is read from a scene and written back), argument conversion (operation arguments
# from play scripts and scene listeners), the type builder and the registry itself.
target_sources(Platform PRIVATE
    Serialization/ArgumentConversion.h
    Serialization/EnumNames.h
    Serialization/ForEachMacro.h
    Serialization/JsonDocument.cpp Serialization/JsonDocument.h
    Serialization/JsonLines.cpp Serialization/JsonLines.h
    Serialization/JsonRecord.cpp Serialization/JsonRecord.h
    Serialization/NearestName.cpp Serialization/NearestName.h
    Serialization/NodeTemplate.h
    Serialization/ObjectPath.cpp Serialization/ObjectPath.h
    Serialization/ProjectManifest.cpp Serialization/ProjectManifest.h
    Serialization/ReadContext.cpp Serialization/ReadContext.h
    Serialization/SceneFile.cpp Serialization/SceneFile.h
    Serialization/SceneSource.h
    Serialization/SchemaValidator.cpp Serialization/SchemaValidator.h
    Serialization/TypeBuilder.h
    Serialization/TypeInfo.h
    Serialization/TypeReference.cpp Serialization/TypeReference.h
    Serialization/TypeRegistry.cpp Serialization/TypeRegistry.h
    Serialization/ValueCodec.cpp Serialization/ValueCodec.h)
target_link_libraries(Platform PUBLIC nlohmann_json::nlohmann_json)
