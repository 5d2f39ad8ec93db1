#pragma once

/// The device screen in pixels: a host setting (a landscape phone, 2400 × 1080, unless a test or
/// the runner sets another). Cameras without a target texture render at this size.
namespace Screen {

int width();
int height();
/// Sizes below one pixel are raised to one.
void SetResolution(int width, int height);

}  // namespace Screen
