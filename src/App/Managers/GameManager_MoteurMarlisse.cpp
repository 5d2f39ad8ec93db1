/*
 * Prepares the voltage-curve exercise once, in Start: colours are dealt first, then one curve is
 * marked as the wrong answer. Quitting and reloading come from the base class.
 */
#include "App/Managers/GameManager_MoteurMarlisse.h"

#include "App/Scenarios/Electrical/CurveData.h"
#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/Random.h"
#include "Platform/UI/UILineRenderer.h"
#include "Vontra/Logging/ALogger.h"

void GameManager_MoteurMarlisse::Start() {
    // The dealing removes one colour per list entry, so with fewer colours than entries it would
    // draw from an empty list.
    if (curvesColor.size() != lineRenderers.size()) {
        ALogger::Scenario.LogError("There must be as many curve colors as line renderers count and motors color count", this,
                                   true);
        return;
    }
    RandomizeCurvesColor();
    SetIncorrectCurve();
}

void GameManager_MoteurMarlisse::RandomizeCurvesColor() {
    for (const Ref<UILineRenderer>& line : lineRenderers) {
        // The upper bound shrinks with the list: three curves draw from 0 to 2, then 0 to 1, then
        // 0.
        const int index = Random::Range(0, static_cast<int>(curvesColor.size()));
        if (line)
            line->SetColor(curvesColor[static_cast<std::size_t>(index)]);
        // Removed even when the entry is null, so an empty entry still uses up a colour.
        curvesColor.erase(curvesColor.begin() + index);
    }
}

void GameManager_MoteurMarlisse::SetIncorrectCurve() {
    CurveData* lowest = nullptr;
    for (const Ref<UILineRenderer>& line : lineRenderers) {
        CurveData* data = line ? line->GetNode().GetComponent<CurveData>() : nullptr;
        if (data && (!lowest || data->LowestVoltage < lowest->LowestVoltage))
            lowest = data;
    }
    if (lowest)
        lowest->IsCorrect = false;
}

void RegisterGameManager_MoteurMarlisse(TypeRegistry& registry) {
    registry.Register<GameManager_MoteurMarlisse>("GameManager_MoteurMarlisse")
        .Describe("The motor-room scene's game manager: on its first frame it deals the colours out to the voltage curves at random and marks the curve with the lowest voltage as the faulty one.")
        .Base<AGameManager>()
        .Fields(VONTRA_FIELDS(curvesColor, lineRenderers));
}
