/*
 * Compares the text of each code the tracker reports with the expected one and completes on a
 * match, whatever node comes with it. Without a tracker no listener is attached, and a skip still
 * completes the task.
 */
#include "App/Tasks/TaskScanQR.h"

#include "Platform/Serialization/TypeRegistry.h"
#include "Plinthar/QRCodeTracker.h"

void TaskScanQR::Init() {
    if (QRCodeTracker)
        QRCodeTracker->onCodeRegistered.AddListener(this, &TaskScanQR::OnCode);
}

void TaskScanQR::OnCode(std::string content, Node*) {
    if (content == code)
        OnDone();
}

void RegisterTaskScanQR(TypeRegistry& registry) {
    registry.Register<TaskScanQR>("TaskScanQR")
        .Describe("Completes when the tracker registers a code whose text is exactly `code` (case-sensitive) while the task listens: from its start on; the listener stays after completion.")
        .Base<Corvane::Vontra::Runtime::ATaskScenario>()
        .Fields(VONTRA_FIELDS(QRCodeTracker, code));
}
