#pragma once

#include "App/Cleaning/DirtyCube.h"
#include "App/TouchScene.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Rendering/Texture.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace AppTesting {

/// Dirt boxes of 10 × 10 opaque texels (cutoff 0.5) named Up, Middle and Down, each with its own
/// material, beside whatever nodes a test adds; dirt is erased texel by texel.
class CleaningFixture : public TouchFixture {
protected:
    static std::string Box(const std::string& name, float y) {
        return R"({"name": ")" + name + R"(", "position": [0, )" + std::to_string(y) +
               R"(, 5], "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer", "material": "Dirt)" + name +
               R"("}, {"type": "DirtyCube"}]})";
    }
    static std::string Material(const std::string& name, const std::string& fill = "#553311FF") {
        return "\"Dirt" + name + R"(": {"floats": {"_Cutoff": 0.5}, "textures": {"_BaseMap": {"renderTexture": [10, 10], "fill": ")" +
               fill + "\"}}}";
    }
    void LoadBoxes(const std::string& more = "") {
        Load(Box("Up", 1.2f) + "," + Box("Middle", 0) + "," + Box("Down", -1.2f) + more,
             "\"materials\": {" + Material("Up") + "," + Material("Middle") + "," + Material("Down") + "},");
    }
    RenderTexture& DirtOf(const std::string& box) {
        return *At<MeshRenderer>(box)->material->GetTexture("_BaseMap").renderTarget;
    }
    /// Makes the first `count` texels of the box's dirt transparent.
    void Erase(const std::string& box, int count) {
        auto& pixels = DirtOf(box).pixels();
        for (int i = 0; i < count && i < static_cast<int>(pixels.size()); ++i)
            pixels[static_cast<std::size_t>(i)].a = 0;
    }
    void RunSeconds(double seconds) { host.RunFrames(static_cast<int>(std::ceil(seconds * 60.0))); }
};

}  // namespace AppTesting
