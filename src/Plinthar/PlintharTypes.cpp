/*
 * Makes the tracker component and its helper types known to the scene file machinery. The codec
 * translates one width mapping between JSON and memory, and the registration function fills the
 * name tables of three enums before it lists the tracker's fields, methods and property under the
 * names used for them in text. Registration is guarded by a flag, so repeated calls do nothing.
 */
#include "Plinthar/PlintharTypes.h"

#include "Plinthar/QRCodeTracker.h"
#include "Platform/Serialization/JsonDocument.h"
#include "Platform/Serialization/ReadContext.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <nlohmann/json.hpp>

using Plinthar::WidthMapping;

/// A width mapping in a scene: {"contains": text, "width": metres}; keys left out keep "" and 0.
template <>
struct CodecOf<WidthMapping> {
    // The codec is built on the first call, and later calls return a reference to the same object.
    static const ValueCodec& Get() {
        static const ValueCodec codec{
            "a width mapping {\"contains\": text, \"width\": metres}",
            [](const nlohmann::json& value, void* field, ReadContext& context) {
                auto& mapping = *static_cast<WidthMapping*>(field);
                if (!value.is_object())
                    context.Fail("expected a width mapping {\"contains\": text, \"width\": metres}");
                for (const auto& [key, item] : value.items()) {
                    // Key and type are tested together, so a known key with a value of the wrong
                    // type ends in the same failure as an unknown key: "contains" with the number
                    // 5 matches neither branch.
                    if (key == "contains" && item.is_string())
                        mapping.contains = item.get<std::string>();
                    else if (key == "width" && JsonDocument::Float(item))
                        mapping.width = *JsonDocument::Float(item);
                    else
                        context.Fail("a width mapping has \"contains\" (a text) and \"width\" (a number), not \"" +
                                     key + "\" = " + item.dump());
                }
            },
            [](const void* field, nlohmann::json& out) {
                const auto& mapping = *static_cast<const WidthMapping*>(field);
                // Both keys are written whatever their values, including those that the reader
                // would accept as left out.
                out = {{"contains", mapping.contains}, {"width", mapping.width}};
            },
            {}};
        return codec;
    }
};

void RegisterPlintharTypes() {
    static bool registered = false;
    if (registered)
        return;
    // Set before any registering starts, so a nested call returns at once instead of registering a
    // second time.
    registered = true;
    RegisterPlatformTypes();

    using namespace Plinthar;
    EnumNames<TrackingState>::name = "TrackingState";
    // The numbers are written out by hand here and in the two tables below. A change to an
    // enumerator's value needs the same change in its table, or names and values drift apart.
    EnumNames<TrackingState>::names = {{"Searching", 0}, {"Stabilizing", 1}, {"Registered", 2}};
    EnumNames<SizeDeterminationMode>::name = "SizeDeterminationMode";
    EnumNames<SizeDeterminationMode>::names = {{"Fixed", 0}, {"Map", 1}, {"Function", 2}, {"FunctionWithOffset", 3}};
    EnumNames<InversionAttempt>::name = "InversionAttempt";
    EnumNames<InversionAttempt>::names = {{"Invert", 0}, {"DontInvert", 1}};

    // The strings are separate from the C++ identifiers: a member can be renamed in code without
    // touching the scenes as long as its string stays the same, while changing a string changes
    // the name that scenes must use.
    TypeRegistry::Instance()
        .Register<QRCodeTracker>("QRCodeTracker", "Plinthar.QRCodeTracker")
        .Field("sizeDetermination", &QRCodeTracker::sizeDetermination)
        .Field("codeWidth", &QRCodeTracker::codeWidth)
        .Field("codeWidths", &QRCodeTracker::codeWidths)
        .Field("nodeTemplate", &QRCodeTracker::nodeTemplate)
        .Field("inversionAttempt", &QRCodeTracker::inversionAttempt)
        .Field("maxScanResolution", &QRCodeTracker::maxScanResolution)
        .Field("searchScanInterval", &QRCodeTracker::searchScanInterval)
        .Field("stabilizeScanInterval", &QRCodeTracker::stabilizeScanInterval)
        .Field("refineScanInterval", &QRCodeTracker::refineScanInterval)
        .Field("codeLossTimeout", &QRCodeTracker::codeLossTimeout)
        .Field("truncateTimeout", &QRCodeTracker::truncateTimeout)
        .Field("requiredPrecision", &QRCodeTracker::requiredPrecision)
        .Field("debugMode", &QRCodeTracker::debugMode)
        .Field("restrictY", &QRCodeTracker::restrictY)
        .Field("MAX_FAILS_UNTIL_SEARCH", &QRCodeTracker::MAX_FAILS_UNTIL_SEARCH)
        .Field("maxSamples", &QRCodeTracker::maxSamples)
        .Field("maxDebugBubbles", &QRCodeTracker::maxDebugBubbles)
        .Field("onCodeDetected", &QRCodeTracker::onCodeDetected)
        .Field("onCodeRegistered", &QRCodeTracker::onCodeRegistered)
        .Field("onPoseRegistered", &QRCodeTracker::onPoseRegistered)
        .Field("onCodeLost", &QRCodeTracker::onCodeLost)
        .Field("onStabilizeFailure", &QRCodeTracker::onStabilizeFailure)
        .Method("Reset", &QRCodeTracker::Reset)
        .Method("Unregister", &QRCodeTracker::Unregister)
        .Property("trackingState", &QRCodeTracker::trackingState);
}
