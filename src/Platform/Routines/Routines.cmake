target_sources(Platform PRIVATE
    Routines/Awaitables.h
    Routines/Routine.cpp Routines/Routine.h
    Routines/RoutineScheduler.h
    Routines/RoutineState.h)
