#pragma once

#include "Platform/Core/Ref.h"
#include "Vontra/ATaskScenario.h"

#include <string>

class Node;

namespace Plinthar {
class QRCodeTracker;
}

/// Completes when the tracker registers a code whose text is exactly `code` (case-sensitive) while
/// the task listens: from its start on; the listener stays after completion.
class TaskScanQR : public Corvane::Vontra::Runtime::ATaskScenario {
public:
    void OnSkip() override { OnDone(); }

    Ref<Plinthar::QRCodeTracker> QRCodeTracker;
    std::string code;

protected:
    void Init() override;

private:
    void OnCode(std::string content, Node* node);
};
