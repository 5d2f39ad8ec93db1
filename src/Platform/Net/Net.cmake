# HTTP over libcurl's multi interface, pumped once per frame (curl stays out of every header),
# and URL encoding.
target_sources(Platform PRIVATE
    Net/Url.cpp Net/Url.h
    Net/WebRequest.cpp Net/WebRequest.h
    Net/WebRequestPump.cpp Net/WebRequestPump.h)
target_link_libraries(Platform PUBLIC CURL::libcurl)
