#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Routines/Routine.h"

#include <cstdint>
#include <memory>
#include <vector>

class Material;
class MeshRenderer;
class Node;
class RenderTexture;
struct Color32;

/// A box of dirt fitted over an object to clean. Its renderers' materials are alpha-tested
/// ("_Cutoff") over a render target ("_BaseMap") in which the touch painter erases dirt; once a
/// second the box measures what share of the opaque dirt it had at start has gone.
class DirtyCube : public Component {
public:
    /// Percentage of the starting dirt that has been removed (0 until the first measurement).
    int Completion() const { return _completion; }
    /// Makes the box a child of `node`, at its origin with no rotation and the node's own scale.
    void AdaptBoxToCollider(Node* node);

    /// The percentage for a starting and a current count of opaque pixels: the removed share in
    /// single precision, rounded half to even. A box that started without opaque dirt is clean.
    static int CleanPercentage(int total, int current);
    /// The pixels whose alpha (÷ 255) is strictly above `cutoff`.
    static int CountOpaque(const std::vector<Color32>& pixels, float cutoff);

    Ref<Node> m_object;
    std::vector<Ref<MeshRenderer>> m_meshRenderersOfTheBox;
    int m_totalOfNonTransPixels = 0;

protected:
    void Start() override;
    void OnEnable() override;

    int CalculateNumbOfNonTransPixForCube();
    int CalculateNumbOfNonTransPixForMat(const std::shared_ptr<Material>& material);
    int CalculateCleanPercentage();
    std::vector<Color32> GetRTPixels(const std::shared_ptr<RenderTexture>& renderTexture);

    int _completion = 0;

private:
    Routine SetUp();
    Routine DisplayCompletion();

    bool _ready = false;
    bool _reportedEmpty = false;
    std::vector<const Material*> _reportedMaterials;
};

/// The second version of the dirt box: the same behaviour, with the running count of the last
/// measurement kept in `numberOfNonTransparentPixel`.
class DirtyCube2 : public DirtyCube {
public:
    int numberOfNonTransparentPixel = 0;
};
