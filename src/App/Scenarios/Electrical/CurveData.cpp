/*
 * Registers the three facts of a voltage curve for serialization.
 */
#include "App/Scenarios/Electrical/CurveData.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterCurveData(TypeRegistry& registry) {
    registry.Register<CurveData>("CurveData").Fields(VONTRA_FIELDS(Id, IsCorrect, LowestVoltage));
}
