#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Events/Event.h"
#include "Platform/Math/Vector3.h"

/// Turns a touch on its node's collider into `OnClickEvent`. Each frame while enabled: when the
/// first touch began in this frame, a ray from the main camera through it is cast into the
/// physics scene; when the first collider it hits belongs to this node, the object is clicked.
/// Moving, resting and lifted fingers, and every touch but the first, are not looked at.
class ClickableObject : public Component {
public:
    /// Logs "Clicked" and invokes OnClickEvent (also bound to UI controls and scene reactions).
    void OnClick();

    Event<> OnClickEvent;

protected:
    void Update() override;

private:
    /// The first touch's screen point when it began in this frame.
    bool IsClickedThisFrame(Vector3& screenPos) const;
};
