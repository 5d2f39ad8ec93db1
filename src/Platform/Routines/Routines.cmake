# C++20 routines started on components, their waits and the scheduler that resumes them at
# their steps of the frame.
target_sources(Platform PRIVATE
    Routines/Awaitables.h
    Routines/Routine.cpp Routines/Routine.h
    Routines/RoutineScheduler.cpp Routines/RoutineScheduler.h
    Routines/RoutineState.cpp Routines/RoutineState.h)
