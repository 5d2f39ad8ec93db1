/*
 * Wipes a render target's alpha along the path of the first touch. Each update turns the touch
 * into a ray, the ray's hit into a texture coordinate and that into a pixel, then stamps
 * overlapping discs from the previous frame's pixel to the new one. The last target and pixel
 * carry over between updates. A frame without a usable hit drops the target, so the next hit
 * starts a new stroke instead of drawing a line across the gap.
 */
#include "Platform/Rendering/TouchPainter.h"

#include "Platform/Core/Node.h"
#include "Platform/Input/Input.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Physics/RaycastHit.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/Renderer.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace {

void EraseDisc(RenderTexture& target, Vector2 centre, float radius) {
    if (!(centre.x + radius >= 0.0f && centre.y + radius >= 0.0f && centre.x - radius <= static_cast<float>(target.width()) &&
          centre.y - radius <= static_cast<float>(target.height())))
        return;  // wholly outside (or not a number)
    // Clamped before they become integers: a disc far larger than the target has no integer bounds.
    const int x0 = static_cast<int>(std::max(0.0f, std::floor(centre.x - radius)));
    // A disc that only touches the right edge gives an empty range: with width 256, centre 264 and
    // radius 8, x0 is 256 and x1 is 255, so the loop does not run.
    const int x1 = static_cast<int>(std::min(static_cast<float>(target.width() - 1), std::ceil(centre.x + radius)));
    const int y0 = static_cast<int>(std::max(0.0f, std::floor(centre.y - radius)));
    const int y1 = static_cast<int>(std::min(static_cast<float>(target.height() - 1), std::ceil(centre.y + radius)));
    const float squared = radius * radius;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // A pixel counts by its centre, half a pixel in from its index: pixel 3 is measured at
            // 3.5.
            const float dx = static_cast<float>(x) + 0.5f - centre.x;
            const float dy = static_cast<float>(y) + 0.5f - centre.y;
            if (dx * dx + dy * dy <= squared)
                target.pixels()[static_cast<std::size_t>(y) * target.width() + x].a = 0;
        }
}

}  // namespace

void TouchPainter::EraseStroke(RenderTexture& target, Vector2 from, Vector2 pixel, float radius) {
    // Written as !(radius > 0) so that a NaN radius is refused along with zero and negative ones.
    if (target.pixels().empty() || !(radius > 0.0f) || !std::isfinite(radius) || !std::isfinite(from.x) ||
        !std::isfinite(from.y) || !std::isfinite(pixel.x) || !std::isfinite(pixel.y))
        return;
    const float dx = pixel.x - from.x;
    const float dy = pixel.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Half a radius between discs makes neighbours overlap; the floor of half a pixel keeps a tiny
    // brush from needing a huge number of steps. Radius 8 over a length of 20 gives a step of 4
    // and 5 steps, so six discs.
    const float step = std::max(radius * 0.5f, 0.5f);
    // The cap is applied while the count is still a float, since a huge length has no int value.
    // Beyond 4096 steps the discs simply lie further apart.
    const int steps = static_cast<int>(std::min(4096.0f, std::ceil(length / step)));
    for (int i = 0; i <= steps; ++i) {
        // A stroke of no length has zero steps; t is then 1, which avoids 0/0 and stamps one disc
        // at the end point.
        const float t = steps == 0 ? 1.0f : static_cast<float>(i) / static_cast<float>(steps);
        EraseDisc(target, {from.x + dx * t, from.y + dy * t}, radius);
    }
}

void TouchPainter::Update() {
    Camera* camera = Camera::main();
    if (Input::touchCount() == 0 || !camera) {
        _lastTarget.reset();
        return;
    }
    const Touch touch = Input::GetTouch(0);
    RaycastHit hit;
    std::shared_ptr<RenderTexture> target;
    // A miss, a hit without a node, or a node without renderer, material or render target all
    // leave `target` empty and end the stroke below.
    if (Physics::Raycast(camera->ScreenPointToRay({touch.position.x, touch.position.y, 0.0f}), hit) && hit.node())
        if (auto* renderer = hit.node()->GetComponent<Renderer>(); renderer && renderer->material)
            target = renderer->material->GetTexture("_BaseMap").renderTarget;
    if (!target) {
        _lastTarget.reset();
        return;
    }
    const Vector2 pixel{hit.textureCoord.x * static_cast<float>(target->width()),
                        hit.textureCoord.y * static_cast<float>(target->height())};
    // A destroyed target locks to null and so never equals the current one. The phase check
    // separates a finger lifted and put down again between two frames; unjoined, the stroke starts
    // and ends at `pixel`, which is a single disc.
    const bool joined = _lastTarget.lock() == target && touch.phase != TouchPhase::Began;
    EraseStroke(*target, joined ? _lastPixel : pixel, pixel, brushSize * brushScale);
    _lastTarget = target;
    _lastPixel = pixel;
}

void RegisterTouchPainter(TypeRegistry& registry) {
    registry.Register<TouchPainter>("TouchPainter")
        .Describe("Erases (alpha to 0) what a finger wipes: each frame with a touch it casts a ray from the main camera through the first touch and, on a surface whose renderer's material has a render target as \"_BaseMap\", clears a disc of `brushSize` × `brushScale` pixels of radius at the hit's texture coordinate.")
        .Fields(VONTRA_FIELDS(brushScale, brushSize));
}
