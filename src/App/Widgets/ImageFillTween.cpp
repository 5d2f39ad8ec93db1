/*
 * Moves an image's fill amount toward Value a little each frame, with _vel carrying the speed from
 * one frame to the next. SetValue only changes the target, so a motion under way bends without a
 * jump. ForceValue writes the fill directly, and the next Update eases from there toward the
 * unchanged Value.
 */
#include "App/Widgets/ImageFillTween.h"

#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Time/Time.h"
#include "Platform/UI/Image.h"

float ImageFillTween::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) without calling it. From 0 toward 1 at rest, with smoothTime 1 and
    // deltaTime 0.1, x is 0.2 and k about 0.819, so next is about 0.017 and velocity about 0.328.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float step = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * step) * k;
    float next = target + (change + step) * k;
    // Past the target: stop there.
    const float before = target - current;
    const float after = next - target;
    // Equal signs mean that the step crossed the target.
    if ((before > 0.0f && after > 0.0f) || (before < 0.0f && after < 0.0f)) {
        next = target;
        velocity = 0.0f;
    }
    return next;
}

void ImageFillTween::Update() {
    if (Image* image = GetComponent<Image>())
        image->SetFillAmount(SmoothDamp(image->GetFillAmount(), Value, _vel, 1.0f, Time::deltaTime()));
}

void ImageFillTween::ForceValue(float val) {
    _vel = 0.0f;
    if (Image* image = GetComponent<Image>())
        image->SetFillAmount(val);
}

void RegisterImageFillTween(TypeRegistry& registry) {
    registry.Register<ImageFillTween>("ImageFillTween")
        .Describe("Eases the fill amount of the image on its node toward `Value`, frame by frame, by critically damped smoothing with a smoothing time of one second.")
        .Fields(VONTRA_FIELDS(Value))
        .Method("SetValue", &ImageFillTween::SetValue)
        .Method("ForceValue", &ImageFillTween::ForceValue)
        .Property("Value", &ImageFillTween::GetValue);
}
