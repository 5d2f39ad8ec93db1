/*
 * Copies one configuration entry into a list row and pushes its two texts to the labels; the
 * registration exposes just the overload without arguments.
 */
#include "App/AR/QRDataItem.h"

#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Text.h"

void QRDataItem::Setup() {
    if (ID)
        ID->SetText(qRCodeDataInfo.ID);
    if (Name)
        Name->SetText(qRCodeDataInfo.Name);
}

// Stores the entry first, because the other Setup reads the member.
void QRDataItem::Setup(const QRCodeDataInfo& info) {
    qRCodeDataInfo = info;
    Setup();
}

void RegisterQRDataItem(TypeRegistry& registry) {
    registry.Register<QRDataItem>("QRDataItem")
        .Describe("One row of the QR configuration list: shows an entry's identifier and name.")
        .Fields(VONTRA_FIELDS(ID, Name))
        .Method("Setup", static_cast<void (QRDataItem::*)()>(&QRDataItem::Setup));
}
