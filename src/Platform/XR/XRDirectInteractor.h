#pragma once

#include "Platform/XR/XRBaseInteractor.h"

/// A hand: it takes hold of grab interactables through their colliders and carries them at its
/// attach point. The play-script steps select, grab and release with the scene's first hand, or
/// with one they add under the active scene's root ("XR Hand") when there is none.
class XRDirectInteractor : public XRBaseInteractor {
public:
    bool NeedsColliders() const override { return true; }
};
