target_sources(Platform PRIVATE
    Serialization/JsonRecord.cpp Serialization/JsonRecord.h)
target_link_libraries(Platform PUBLIC nlohmann_json::nlohmann_json)
