#pragma once

#include "Platform/Core/Component.h"

/// The root of a UI: its rectangle is the whole screen, and the graphics below it are drawn in
/// child order (a later sibling over an earlier one). Canvases with a higher sorting order are
/// drawn over the others; equal ones in scene order.
class Canvas : public Component {
public:
    int sortingOrder = 0;
};
