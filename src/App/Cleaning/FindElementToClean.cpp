/*
 * Fills in the registration handler with an empty body because the base declares it pure virtual;
 * detection and loss keep the base's empty handlers.
 */
#include "App/Cleaning/FindElementToClean.h"

#include "Platform/Serialization/TypeRegistry.h"

void FindElementToClean::OnCodeRegistered(std::string /*content*/, Node* /*node*/) {}

void RegisterFindElementToClean(TypeRegistry& registry) {
    registry.Register<FindElementToClean>("FindElementToClean")
        .Describe("Hears the tracker's codes like the other cleaning elements and does nothing with them.")
        .Base<AQRCodeListener>();
}
