#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Math/Quaternion.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Physics/RaycastHit.h"

#include <vector>

class Renderer;
class Whiteboard;
struct Color32;

/// A marker whose tip draws pen blocks into a whiteboard's mask where it touches the board,
/// joining each touching frame's block to the last one so that a moving pen draws a line.
class WhiteboardMarker : public Component {
public:
    Ref<Node> tip;
    int penSizeX = 5;
    int penSizeY = 5;
    float tipHeight = 0.0f;
    RaycastHit touch;
    Vector2 _touchPos;
    Vector2 _lastTouchPos;
    bool touchLastFrame = false;
    Quaternion lastTouchRot;

    const Ref<Whiteboard>& Board() const { return _whiteboard; }
    /// One frame's drawing on the held board, given the texture coordinate of the tip's hit.
    void DrawAt(Whiteboard& board, Vector2 textureCoord);

protected:
    void Start() override;
    void Update() override { Draw(); }

private:
    void Draw();
    void Stamp(int x, int y);

    Ref<Renderer> _renderer;
    std::vector<Color32> _colors;
    Ref<Whiteboard> _whiteboard;
};
