#pragma once

#include "App/Data/Box.h"
#include "Platform/Serialization/JsonRecord.h"

#include <string>
#include <vector>

/// A QR code placed in the room: its identifier, a display name and the volume attached to it.
class QRCodeDataInfo {
public:
    QRCodeDataInfo() = default;
    QRCodeDataInfo(std::string id, std::string name, Data::Box boxCollider)
        : ID(std::move(id)), Name(std::move(name)), BoxCollider(boxCollider) {}

    friend bool operator==(const QRCodeDataInfo&, const QRCodeDataInfo&) = default;

    std::string ID;
    std::string Name;
    Data::Box BoxCollider;

    JSON_RECORD(QRCodeDataInfo, ID, Name, BoxCollider)
};

/// The known QR codes, in list order: the content of the QR configuration file.
class QRCodeConfigurationState {
public:
    std::vector<QRCodeDataInfo> qRCodeDataInfos;

    JSON_RECORD(QRCodeConfigurationState, qRCodeDataInfos)
};
