target_sources(Platform PRIVATE Net/Url.cpp Net/Url.h)
