#pragma once

#include "Platform/Math/Rect.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/UI/Text.h"

#include <string>
#include <vector>

/// Draws the screen as the learner sees it, on the GPU (OpenGL ES 3): the view of the AR camera
/// (the first enabled one with a camera feed and no target texture) — else of the main camera —
/// over its background (the feed's
/// picture, as the tracker sees it — at most 1280 pixels wide, as a phone camera's preview,
/// stretched over the screen — or the background colour), then the 3D pass with depth and
/// 4× multisampling: every enabled mesh renderer's mesh (its `MeshFilter`'s, else the built-in
/// shape its collider suggests) in its material's colour times its texture, lit by the scene's
/// lights with smooth normals and the shadows of the main directional light, see-through ones
/// far first; shadow catchers and AR planes showing only the shadows on them; decals; debug
/// lines. Over it every canvas in sorting order and the immediate-mode overlay
/// (`CanvasPainter`). Without a camera the screen behind the canvases is light grey. The picture
/// is the screen's size (`Screen`), bottom row first.
namespace ScreenRenderer {

/// A line shown at the top-right corner over everything (the desktop player's frame rate);
/// empty shows none.
void SetCornerText(std::string text);

/// How many times the UI picture has been painted in the current GPU context: a frame whose
/// canvases, overlay and corner line show what the frame before showed paints nothing.
long UiPaintCount();

/// Draws the frame and reads it back.
Texture2D Render();
/// Draws the frame without reading it back; false when there is no GPU context to draw with.
bool Draw();
/// Waits until the GPU has finished the frames drawn (for measurements).
void Finish();
/// Reads the last frame drawn into `pixels` (the screen's size, bottom row first), reusing its
/// memory.
void ReadPixels(std::vector<Color32>& pixels);
/// Shows the last frame drawn in the current context's window framebuffer of `width` × `height`,
/// stretched to it.
void Present(int width, int height);

/// The rectangle (origin bottom-left, whole pixels) the text `text` covers when drawn with a
/// font size of `fontSize` pixels at `alignment` inside `rect`, wrapped and cut as a label with
/// those overflow settings, as `Render` draws it. Empty for an empty text.
Rect TextBounds(const std::string& text, int fontSize, TextAnchor alignment, Rect rect,
                HorizontalWrapMode wrap = HorizontalWrapMode::Wrap, VerticalWrapMode vertical = VerticalWrapMode::Truncate);

}  // namespace ScreenRenderer
