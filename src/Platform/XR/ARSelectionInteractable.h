#pragma once

#include "Platform/XR/XRBaseInteractable.h"

/// An AR object that a tap selects: selected until another selection ends it; it does not move
/// with the selection.
class ARSelectionInteractable : public XRBaseInteractable {};
