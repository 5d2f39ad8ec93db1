#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Routines/Routine.h"

#include <memory>
#include <string>
#include <vector>

class ContentBundle;
class Slider;
class WebRequest;

/// Downloads a scenario content bundle with a plain GET, writes it to "remoteBundle" in the
/// application's data folder, opens the file and logs its scenes. It opens no scene.
class AssetBundleLoader : public Component {
public:
    /// The registered loader (the first one created), or null.
    static AssetBundleLoader* Inst() { return inst.get(); }

    /// Starts the download routine for `path` on this loader.
    void LoadAssetBundle(const std::string& path);

    float LoadingProgress = 0.0f;
    Ref<Slider> progressbar;
    std::string assetPath;

    /// The file the bundle is written to.
    static constexpr const char* kFileName = "remoteBundle";

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Routine LoadingAssetBundleWithGet(std::string bundleUrl);

    static inline Ref<AssetBundleLoader> inst;
    std::shared_ptr<WebRequest> _request;  // the download last started; each routine keeps its own
};
