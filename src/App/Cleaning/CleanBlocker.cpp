/*
 * Polls a dirt box from a routine and hides its own node once the box is clean enough.
 */
#include "App/Cleaning/CleanBlocker.h"

#include "App/Cleaning/DirtyCube.h"
#include "Platform/Core/Node.h"
#include "Platform/Log/Debug.h"
#include "Platform/Routines/Awaitables.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <string>

void CleanBlocker::Awake() { GetNode().SetActive(false); }

// Each activation starts a new wait.
void CleanBlocker::OnEnable() { StartRoutine(WaitForClean()); }

// Reaching the threshold exactly is enough: at 0 against the default threshold of 0 the loop is
// skipped and the node hides at once.
Routine CleanBlocker::WaitForClean() {
    // A blocker without a box has nothing to wait for.
    while (m_dirtyCube && m_thresholdToAchieve > static_cast<float>(m_dirtyCube->Completion())) {
        co_await WaitForSeconds(1.0);
        // Tested again because the box may have gone during the wait.
        if (m_dirtyCube)
            Debug::Log("Completion" + std::to_string(m_dirtyCube->Completion()));
    }
    GetNode().SetActive(false);
}

void RegisterCleanBlocker(TypeRegistry& registry) {
    registry.Register<CleanBlocker>("CleanBlocker")
        .Describe("Blocks the learner until a dirt box is clean enough: hidden at creation, it is shown when the scene activates it and hides itself again once the box's `Completion` reaches the threshold.")
        .Fields(VONTRA_FIELDS(m_dirtyCube, m_thresholdToAchieve));
}
