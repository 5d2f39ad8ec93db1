/*
 * Puts `CurveData` into the type registry with its three fields; the component has no behaviour of
 * its own.
 */
#include "App/Scenarios/Electrical/CurveData.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterCurveData(TypeRegistry& registry) {
    registry.Register<CurveData>("CurveData")
        .Describe("The facts of one voltage curve, on the node of the curve's UI line renderer.")
        .Fields(VONTRA_FIELDS(Id, IsCorrect, LowestVoltage));
}
