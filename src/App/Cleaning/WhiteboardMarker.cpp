/*
 * Casts a short ray from the tip each frame and stamps blocks of pen colour into the mask of the
 * board it hits. `Draw` finds the board and `DrawAt` turns the hit into pixels. The held board,
 * the last position and rotation and `touchLastFrame` carry a stroke from frame to frame; a miss
 * drops the board and the flag, so the next contact begins a new stroke.
 */
#include "App/Cleaning/WhiteboardMarker.h"

#include "App/Cleaning/Whiteboard.h"
#include "Platform/Core/Node.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Rendering/Renderer.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Serialization/TypeRegistry.h"

void WhiteboardMarker::Start() {
    if (!tip)
        return;
    _renderer = tip->GetComponent<Renderer>();
    const Color pen = _renderer && _renderer->material ? _renderer->material->color : Color::black();
    // One entry for each pixel of the pen block. `Stamp` passes it with the current pen sizes, so
    // these must not change after `Start`.
    _colors.assign(static_cast<std::size_t>(std::max(penSizeX, 0)) * static_cast<std::size_t>(std::max(penSizeY, 0)),
                   Color32::FromColor(pen));
    tipHeight = tip->localScale.y;
}

void WhiteboardMarker::Draw() {
    if (!tip)
        return;
    RaycastHit hit;
    // The ray is half the tip's height long: a tip scaled to 0.1 reaches 0.05.
    if (!Physics::Raycast(Ray(tip->GetPosition(), GetNode().Forward()), hit, tipHeight * 0.5f) || !hit.node()) {
        _whiteboard = nullptr;
        touchLastFrame = false;
        return;
    }
    touch = hit;
    if (!_whiteboard && hit.node()->CompareTag("Whiteboard"))
        _whiteboard = hit.node()->GetComponent<Whiteboard>();
    // Something that is no board, touched first, is not drawn on.
    if (!_whiteboard)
        return;
    DrawAt(*_whiteboard, hit.textureCoord);
}

void WhiteboardMarker::DrawAt(Whiteboard& board, Vector2 textureCoord) {
    _whiteboard = &board;
    if (!board.texture)
        return;
    _touchPos = textureCoord;
    const Vector2 size = _whiteboard->textureSize;
    // Half the pen is taken off so that the block is centred on the hit. On a 2048 mask with a pen
    // of 5, a coordinate of 0.5 gives 1024 - 2 = 1022, and the block covers 1022 to 1026.
    const int x = static_cast<int>(textureCoord.x * size.x - static_cast<float>(penSizeX / 2));
    const int y = static_cast<int>(textureCoord.y * size.y - static_cast<float>(penSizeY / 2));
    if (x < 0 || y < 0 || static_cast<float>(x) > size.x || static_cast<float>(y) > size.y)
        return;
    // The first touching frame draws nothing: it has no earlier point to join and just records its
    // own.
    if (touchLastFrame) {
        Stamp(x, y);
        // Stamps about 99 blocks between the two points. A move of 300 pixels puts them about 3
        // apart, so a pen 5 wide still draws an unbroken line.
        for (float f = 0.01f; f < 1.0f; f += 0.01f)
            Stamp(static_cast<int>(_lastTouchPos.x + f * (static_cast<float>(x) - _lastTouchPos.x)),
                  static_cast<int>(_lastTouchPos.y + f * (static_cast<float>(y) - _lastTouchPos.y)));
        // Puts back the rotation of the last touch. It is then saved again below, so the marker
        // keeps the angle of its first contact while the stroke lasts.
        GetNode().SetRotation(lastTouchRot);
        // Applied once after the whole batch of stamps, not after each one.
        _whiteboard->texture->Apply();
    }
    _lastTouchPos = {static_cast<float>(x), static_cast<float>(y)};
    lastTouchRot = GetNode().GetRotation();
    touchLastFrame = true;
}

void WhiteboardMarker::Stamp(int x, int y) {
    // The block is clipped to the mask: one starting at its right or top edge writes nothing.
    _whiteboard->texture->SetPixels32(x, y, penSizeX, penSizeY, _colors);
}

void RegisterWhiteboardMarker(TypeRegistry& registry) {
    registry.Register<WhiteboardMarker>("WhiteboardMarker")
        .Describe("A marker whose tip draws pen blocks into a whiteboard's mask where it touches the board, joining each touching frame's block to the last one so that a moving pen draws a line.")
        .Fields(VONTRA_FIELDS(tip, penSizeX, penSizeY));
}
