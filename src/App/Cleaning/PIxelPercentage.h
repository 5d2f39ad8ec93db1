#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Math/Color.h"
#include "Platform/Routines/Routine.h"

#include <memory>
#include <vector>

class Image;
class Text;
class Texture2D;
class Whiteboard;

/// The share of a whiteboard's mask drawn in one colour: counted every `refreshRate` frames and
/// shown as a fill gauge at once and as a whole percentage followed by " %" after the wait.
class PIxelPercentage : public Component {
public:
    /// Pixels equal to `colour` (the sum of the squared channel differences below 1e-10, which on
    /// 8-bit channels is byte equality with the colour, when it has an 8-bit form at all).
    static int CountColour(const std::vector<Color32>& pixels, Color colour);

    Ref<Whiteboard> whiteboard;
    std::shared_ptr<Texture2D> whiteboardTexture;
    Color m_color{0, 0, 0, 1};
    int blackPixel = 0;
    int totalPixelCount = 0;
    float percentageOfBlackPixel = 0.0f;
    Ref<Image> proceduralImage;
    int refreshRate = 5;
    Ref<Text> m_text;

protected:
    void Start() override;

private:
    Routine Count();
};
