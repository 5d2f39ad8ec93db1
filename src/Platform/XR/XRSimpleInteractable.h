#pragma once

#include "Platform/XR/XRBaseInteractable.h"

/// An interactable that only raises its Events: it can be selected and activated but doesn't
/// move with whoever selects it (a valve to turn, a switch to press).
class XRSimpleInteractable : public XRBaseInteractable {};
