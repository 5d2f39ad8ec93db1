#pragma once

#include "App/AR/QRCodeDataInfo.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"

class Text;

/// One row of the QR configuration list: shows an entry's identifier and name.
class QRDataItem : public Component {
public:
    /// Writes the entry's ID and Name into the two labels (a missing label is passed over).
    void Setup();
    void Setup(const QRCodeDataInfo& info);

    QRCodeDataInfo qRCodeDataInfo;
    Ref<Text> ID;
    Ref<Text> Name;
};
