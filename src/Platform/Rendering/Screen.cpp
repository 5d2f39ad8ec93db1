/*
 * Keeps the screen size in two variables shared by the whole program, neither ever below one
 * pixel.
 */
#include "Platform/Rendering/Screen.h"

#include <algorithm>

namespace {

int g_width = 2400;
int g_height = 1080;

}  // namespace

namespace Screen {

int width() { return g_width; }
int height() { return g_height; }

void SetResolution(int width, int height) {
    g_width = std::max(width, 1);
    g_height = std::max(height, 1);
}

}  // namespace Screen
