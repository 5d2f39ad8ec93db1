/*
 * Derives a mask from the decal projector on the same node, going through `Whiteboard::CreateMask`
 * so that the same limits on size apply.
 */
#include "App/Cleaning/WhiteboardDecal.h"

#include "App/Cleaning/Whiteboard.h"
#include "Platform/Core/Node.h"
#include "Platform/Rendering/DecalProjector.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Serialization/TypeRegistry.h"

void WhiteboardDecal::Start() {
    auto* projector = GetNode().GetComponent<DecalProjector>();
    if (!projector)
        return;
    // Replaces any size set in the scene: a projector of 1.5 by 2 gives 150 by 200. The field
    // keeps this value even where the mask itself is clamped.
    textureSize = Vector2(projector->size.x * 100.0f, projector->size.y * 100.0f);
    texture = Whiteboard::CreateMask(textureSize);
    if (projector->material)
        projector->InstanceMaterial()->SetTexture("_Mask", MaterialTexture{texture, nullptr});
}

void RegisterWhiteboardDecal(TypeRegistry& registry) {
    registry.Register<WhiteboardDecal>("WhiteboardDecal")
        .Describe("A whiteboard made of a projected decal: on its first frame it gets a mask of one pixel per centimetre of the decal projector's size, set as the \"_Mask\" texture of the projector's own material instance.")
        .Fields(VONTRA_FIELDS(textureSize));
}
