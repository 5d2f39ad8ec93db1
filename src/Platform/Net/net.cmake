# HTTP over libcurl's multi interface, pumped once per frame; curl stays out of every header.
target_sources(Platform PRIVATE
    Net/WebRequest.cpp Net/WebRequest.h
    Net/WebRequestPump.cpp Net/WebRequestPump.h)
target_link_libraries(Platform PUBLIC CURL::libcurl)
