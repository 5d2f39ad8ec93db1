#pragma once

#include "Platform/Math/Rect.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/UI/Text.h"

#include <string>

/// Draws the screen as the learner sees it: the main camera's view (its background or camera
/// feed, then the mesh renderers of boxes, spheres, quads and planes in their material colour
/// times its main texture, lit from above and depth-tested per pixel), and over it every canvas
/// in sorting order with its images (whole or sliced sprites, cut by their fill), raw images
/// (pictures, render textures or the live camera picture), texts (wrapped and cut to their
/// rectangles as their overflow settings say), control tints, toggle marks, dropdown lists, input
/// carets and lines; a slider's fill and handle are images its layout places.
/// Without a camera the screen behind the canvases is light grey. The picture is the screen's
/// size (`Screen`), bottom row first.
namespace ScreenRenderer {

Texture2D Render();

/// The rectangle (origin bottom-left, whole pixels) the text `text` covers when drawn with a
/// font size of `fontSize` pixels at `alignment` inside `rect`, wrapped and cut as a label with
/// those overflow settings, as `Render` draws it. Empty for an empty text.
Rect TextBounds(const std::string& text, int fontSize, TextAnchor alignment, Rect rect,
                HorizontalWrapMode wrap = HorizontalWrapMode::Wrap, VerticalWrapMode vertical = VerticalWrapMode::Truncate);

}  // namespace ScreenRenderer
