target_sources(Platform PRIVATE Events/Event.h)
