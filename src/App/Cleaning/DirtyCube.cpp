/*
 * Measures how much alpha-tested dirt has gone by reading render targets back and counting their
 * opaque pixels. Two routines share the work: `SetUp` fits the box, gathers its renderers and
 * takes the starting count, while `DisplayCompletion` recounts about once a second and turns both
 * counts into a percentage. `_ready` links them: a measurement made before the starting count
 * exists would compare against a total of 0 and report 100.
 */
#include "App/Cleaning/DirtyCube.h"

#include "Platform/Core/Node.h"
#include "Platform/Log/Debug.h"
#include "Platform/Math/Rect.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Routines/Awaitables.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <algorithm>
#include <cmath>

void DirtyCube::AdaptBoxToCollider(Node* node) {
    if (!node)
        return;
    Node& box = GetNode();
    box.SetParent(node, false);
    box.localPosition = Vector3{};
    box.localRotation = Quaternion::identity();
    box.localScale = node->localScale;
}

// With 800 opaque pixels at start and 300 left, the share is 500 / 800 * 100 = 62.5, which becomes
// 62.
int DirtyCube::CleanPercentage(int total, int current) {
    if (total <= 0)
        return 100;
    const float share = static_cast<float>(total - current) / static_cast<float>(total) * 100.0f;
    return static_cast<int>(std::nearbyint(share));  // the default rounding mode: halves to even
}

int DirtyCube::CountOpaque(const std::vector<Color32>& pixels, float cutoff) {
    // alpha / 255 > cutoff, compared on the bytes: the smallest opaque byte is found once.
    int threshold = 256;
    // A cutoff of 0.5 gives 128, since 127 / 255 is about 0.498 and 128 / 255 about 0.502. At a
    // cutoff of 1 or more no byte qualifies, so the threshold stays at 256 and nothing is counted.
    for (int a = 0; a < 256; ++a)
        if (static_cast<float>(a) / 255.0f > cutoff) {
            threshold = a;
            break;
        }
    int count = 0;
    for (const Color32& pixel : pixels)
        count += pixel.a >= threshold ? 1 : 0;
    return count;
}

void DirtyCube::Start() { StartRoutine(SetUp()); }

void DirtyCube::OnEnable() { StartRoutine(DisplayCompletion()); }

Routine DirtyCube::SetUp() {
    // Dirt erased during this wait is missing from the starting count, which is taken afterwards.
    co_await WaitForSeconds(0.5);
    AdaptBoxToCollider(m_object.get());
    // The list is also a registered field; entries already in it would be counted twice if they
    // stayed.
    m_meshRenderersOfTheBox.clear();
    for (MeshRenderer* renderer : GetNode().GetComponentsInChildren<MeshRenderer>(false))
        m_meshRenderersOfTheBox.emplace_back(renderer);
    m_totalOfNonTransPixels = CalculateNumbOfNonTransPixForCube();
    if (m_totalOfNonTransPixels == 0 && !_reportedEmpty) {
        _reportedEmpty = true;
        Debug::LogWarning("The dirt box " + GetNode().GetName() + " has no opaque dirt at start: it counts as clean");
    }
    // Set last, once the renderers and the total are both in place.
    _ready = true;
}

Routine DirtyCube::DisplayCompletion() {
    for (;;) {
        co_await WaitForSeconds(1.0);
        if (_ready)
            _completion = CalculateCleanPercentage();
    }
}

// Serves both the starting count and the later ones, so the two cover the same renderers. On a
// `DirtyCube2` the stored number is therefore the starting count first, then the latest one.
int DirtyCube::CalculateNumbOfNonTransPixForCube() {
    int count = 0;
    for (const Ref<MeshRenderer>& renderer : m_meshRenderersOfTheBox)
        if (renderer)
            count += CalculateNumbOfNonTransPixForMat(renderer->material);
    if (auto* second = dynamic_cast<DirtyCube2*>(this))
        second->numberOfNonTransparentPixel = count;
    return count;
}

int DirtyCube::CalculateNumbOfNonTransPixForMat(const std::shared_ptr<Material>& material) {
    if (!material)
        return 0;
    const float cutoff = material->GetFloat("_Cutoff");
    const std::shared_ptr<RenderTexture> target = material->GetTexture("_BaseMap").renderTarget;
    if (!target) {
        // Measurements repeat about every second, so reported materials are remembered to log the
        // error once for each.
        if (std::find(_reportedMaterials.begin(), _reportedMaterials.end(), material.get()) == _reportedMaterials.end()) {
            _reportedMaterials.push_back(material.get());
            Debug::LogError("The dirt box " + GetNode().GetName() + ": the material " + material->GetName() +
                            " has no render texture as \"_BaseMap\"; its dirt is not measured");
        }
        // Counting 0 here leaves the material out of the starting and the current total alike, as
        // long as it has no target.
        return 0;
    }
    return CountOpaque(GetRTPixels(target), cutoff);
}

int DirtyCube::CalculateCleanPercentage() {
    return CleanPercentage(m_totalOfNonTransPixels, CalculateNumbOfNonTransPixForCube());
}

std::vector<Color32> DirtyCube::GetRTPixels(const std::shared_ptr<RenderTexture>& renderTexture) {
    const std::shared_ptr<RenderTexture> previous = RenderTexture::active();
    // `ReadPixels` is not told which target to read: it takes the active one, hence the switch.
    RenderTexture::SetActive(renderTexture);
    std::vector<Color32> pixels;
    {
        auto image = std::make_unique<Texture2D>(renderTexture->width(), renderTexture->height(), TextureFormat::RGBA32);
        image->ReadPixels(Rect(0, 0, static_cast<float>(renderTexture->width()), static_cast<float>(renderTexture->height())), 0, 0);
        // The former target is put back as soon as the pixels are copied, so that other code finds
        // the active target unchanged.
        RenderTexture::SetActive(previous);
        pixels = image->GetPixels32();
    }  // the temporary image is released here
    return pixels;
}

void RegisterDirtyCube(TypeRegistry& registry) {
    registry.Register<DirtyCube>("DirtyCube")
        .Describe("A box of dirt fitted over an object to clean.")
        .Fields(VONTRA_FIELDS(m_object, m_meshRenderersOfTheBox, m_totalOfNonTransPixels))
        .Property("Completion", &DirtyCube::Completion);
}

void RegisterDirtyCube2(TypeRegistry& registry) {
    registry.Register<DirtyCube2>("DirtyCube2")
        .Describe("The second version of the dirt box: the same behaviour, with the running count of the last measurement kept in `numberOfNonTransparentPixel`.")
        .Base<DirtyCube>()
        .Fields(VONTRA_FIELDS(numberOfNonTransparentPixel));
}
