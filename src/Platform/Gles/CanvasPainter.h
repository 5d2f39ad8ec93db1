#pragma once

#include <cstdint>
#include <memory>
#include <string>

/// Paints the UI as the learner sees it over the 3D view: every enabled canvas in sorting order
/// with its images (whole or sliced sprites, cut by their fill), raw images (pictures, render
/// textures or the live camera picture), texts (wrapped and cut to their rectangles as their
/// overflow settings say), control tints, toggle marks, dropdown lists, input carets and lines;
/// then the immediate-mode overlay of the latest frame. The picture is kept from frame to frame.
class CanvasPainter {
public:
    CanvasPainter();
    ~CanvasPainter();
    CanvasPainter(const CanvasPainter&) = delete;
    CanvasPainter& operator=(const CanvasPainter&) = delete;

    enum class Painting {
        None,     // nothing to paint: no enabled canvas, no overlay this frame, no corner line
        Kept,     // the picture already shows what there is to paint
        Painted,  // painted anew
    };
    /// Paints into its picture of `width` × `height` pixels, clear where nothing is drawn, unless
    /// nothing changed since the last painting of what the canvases, the overlay and the corner
    /// line show (each graphic's place, colour, content and texture revision, each control's
    /// marks, the tree's shape and active states); a canvas showing a live camera picture is
    /// painted each frame. With nothing to paint the picture is left as it was.
    Painting Paint(int width, int height);
    /// How many times the picture was painted anew.
    long PaintCount() const { return _paints; }
    /// A line painted at the top-right corner after everything else; empty paints none.
    void SetCornerText(std::string text) { _corner = std::move(text); }
    /// The picture's words, 0xAARRGGBB with the colour premultiplied by alpha, rows top first,
    /// `StrideWords()` words apart; null before the first painting.
    const std::uint32_t* Pixels() const;
    int StrideWords() const;

private:
    struct Surface;
    std::unique_ptr<Surface> _surface;
    std::string _corner;
    long _paints = 0;
};
