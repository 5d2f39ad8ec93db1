# The animator: named states of the scene's data with their lengths and timed calls.
target_sources(Platform PRIVATE Animation/Animator.cpp Animation/Animator.h)
