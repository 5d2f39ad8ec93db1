# Interactables, interactors and sockets with their interaction manager, teleportation, AR planes
# and AR raycasts (the play-script steps that select, grab, release and teleport are the host's).
target_sources(Platform PRIVATE
    XR/ARPlane.cpp XR/ARPlane.h
    XR/ARRaycastManager.cpp XR/ARRaycastManager.h
    XR/ARSelectionInteractable.cpp XR/ARSelectionInteractable.h
    XR/InteractionEventArgs.h
    XR/TeleportationProvider.cpp XR/TeleportationProvider.h
    XR/XRBaseInteractable.cpp XR/XRBaseInteractable.h
    XR/XRBaseInteractor.cpp XR/XRBaseInteractor.h
    XR/XRDirectInteractor.cpp XR/XRDirectInteractor.h
    XR/XRGrabInteractable.cpp XR/XRGrabInteractable.h
    XR/XRInteractionManager.cpp XR/XRInteractionManager.h
    XR/XRSimpleInteractable.cpp XR/XRSimpleInteractable.h
    XR/XRSocketInteractor.cpp XR/XRSocketInteractor.h)
