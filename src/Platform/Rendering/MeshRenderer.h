#pragma once

#include "Platform/Rendering/Renderer.h"
#include "Platform/Rendering/Texture.h"

/// The renderer of a node's mesh. While it is active and enabled it claims the render texture its
/// material shows (`Material::ShownTexture`) as a viewer, so that a video playing into it is
/// decoded; a change of material or texture is followed at the next Update.
class MeshRenderer : public Renderer {
protected:
    void OnEnable() override { UpdateClaim(); }
    void Update() override { UpdateClaim(); }
    void OnDisable() override { _claim.Set(nullptr); }

private:
    void UpdateClaim() { _claim.Set(material ? material->ShownTexture().renderTarget : nullptr); }

    RenderTextureClaim _claim;
};
