target_sources(Platform PRIVATE Events/Event.cpp Events/Event.h)
