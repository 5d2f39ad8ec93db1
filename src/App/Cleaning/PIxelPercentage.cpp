/*
 * Counts a mask's pixels of one colour in an endless routine and feeds the result to a gauge and a
 * label. `Start` looks up the whiteboard on its own node, then `Count` repeats three steps: count,
 * wait, write the label. The figures live in members, so the label written after the wait shows
 * the count made before it.
 */
#include "App/Cleaning/PIxelPercentage.h"

#include "App/Cleaning/Whiteboard.h"
#include "Platform/Core/Node.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Routines/Awaitables.h"
#include "Platform/Rendering/MaterialCodec.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"

#include <cmath>
#include <string>

// The colour goes to bytes and back to see whether it has an exact 8-bit form. Black passes with a
// difference of 0; a red of 0.5 comes back about 0.002 off, whose square is far above the limit,
// so the count is 0.
int PIxelPercentage::CountColour(const std::vector<Color32>& pixels, Color colour) {
    const Color32 target = Color32::FromColor(colour);
    const Color exact = target.ToColor();
    const float dr = exact.r - colour.r, dg = exact.g - colour.g, db = exact.b - colour.b, da = exact.a - colour.a;
    if (!(dr * dr + dg * dg + db * db + da * da < 9.9999994e-11f))
        return 0;  // no 8-bit pixel comes that close
    int count = 0;
    for (const Color32& pixel : pixels)
        count += (pixel.r == target.r) & (pixel.g == target.g) & (pixel.b == target.b) & (pixel.a == target.a);
    return count;
}

void PIxelPercentage::Start() {
    whiteboard = GetNode().GetComponent<Whiteboard>();
    StartRoutine(Count());
}

Routine PIxelPercentage::Count() {
    for (;;) {
        // A whiteboard's texture replaces the one held; without it the texture set in the field
        // stays in use.
        if (whiteboard && whiteboard->texture)
            whiteboardTexture = whiteboard->texture;
        if (whiteboardTexture) {
            const std::vector<Color32>& pixels = whiteboardTexture->GetPixels32();
            blackPixel = CountColour(pixels, m_color);
            totalPixelCount = static_cast<int>(pixels.size());
            // 512 matching pixels out of 2048 give 25 here and a gauge fill of 0.25.
            percentageOfBlackPixel = static_cast<float>(blackPixel) / static_cast<float>(totalPixelCount) * 100.0f;
            if (proceduralImage)
                proceduralImage->SetFillAmount(static_cast<float>(blackPixel) / static_cast<float>(totalPixelCount));
        }
        // At least one wait, so that a count never runs twice in a frame.
        for (int i = 0; i < std::max(refreshRate, 1); ++i)
            co_await WaitForEndOfFrame();
        // The share is rounded down, so 99.9 reads "99 %". With no texture yet the label shows the
        // initial 0.
        if (m_text)
            m_text->SetText(std::to_string(static_cast<int>(std::floor(percentageOfBlackPixel))) + " %");
    }
}

void RegisterPIxelPercentage(TypeRegistry& registry) {
    registry.Register<PIxelPercentage>("PIxelPercentage")
        .Describe("The share of a whiteboard's mask drawn in one colour: counted every `refreshRate` frames and shown as a fill gauge at once and as a whole percentage followed by \" %\" after the wait.")
        .Fields(VONTRA_FIELDS(m_color, proceduralImage, refreshRate, m_text, percentageOfBlackPixel, whiteboardTexture));
}
