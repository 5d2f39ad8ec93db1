#pragma once

#include "App/Cleaning/QRCodeListener.h"

/// Hears the tracker's codes like the other cleaning elements and does nothing with them.
class FindElementToClean : public AQRCodeListener {
public:
    void OnCodeRegistered(std::string content, Node* node) override;
};
