#pragma once

#include "Platform/Core/Component.h"

/// Eases the fill amount of the image on its node toward `Value`, frame by frame, by critically
/// damped smoothing with a smoothing time of one second.
class ImageFillTween : public Component {
public:
    float GetValue() const { return Value; }
    void SetValue(float target) { Value = target; }
    /// Sets the fill amount at once and stops the easing's speed (the target stays).
    void ForceValue(float val);
    /// One step of the smoothing from `current` toward `target` over `deltaTime` seconds.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

    float _vel = 0.0f;
    float Value = 0.0f;

protected:
    void Update() override;
};
