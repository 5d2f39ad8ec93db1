/*
 * Fetches a bundle in a routine that waits for the request, stores the body on disk and opens it
 * from there, while Update shows the progress of the request last started. Each stage ends the
 * routine with a logged error when it fails, so the bundle is opened only after the status checks
 * and the write have passed.
 */
#include "App/AssetBundleLoader.h"

#include "Platform/Content/BundleRequest.h"
#include "Platform/Content/ContentBundle.h"
#include "Platform/Log/Debug.h"
#include "Platform/Net/WebRequest.h"
#include "Platform/Routines/Awaitables.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/Application.h"
#include "Platform/Services/Utf8.h"
#include "Platform/UI/Slider.h"

#include <fstream>

void AssetBundleLoader::Awake() {
    if (!inst)
        inst = Ref<AssetBundleLoader>(this);
}

void AssetBundleLoader::Start() {
    if (!assetPath.empty())
        LoadAssetBundle(assetPath);
}

void AssetBundleLoader::Update() {
    // `_request` isn't cleared when a download ends, so the bar keeps showing that request's
    // progress until another one starts.
    if (!_request)
        return;
    LoadingProgress = _request->DownloadProgress();
    if (progressbar)
        progressbar->SetValue(LoadingProgress);
}

void AssetBundleLoader::LoadAssetBundle(const std::string& path) {
    if (path.empty()) {
        Debug::LogError("No bundle URL to download");
        return;
    }
    StartRoutine(LoadingAssetBundleWithGet(path));
}

// The URL is taken by value: the routine goes on after its caller has returned, when a reference
// could dangle.
Routine AssetBundleLoader::LoadingAssetBundleWithGet(std::string bundleUrl) {
    std::shared_ptr<WebRequest> request = WebRequest::Get(bundleUrl);
    // The cap has to be in place before Send starts the transfer.
    request->SetMaxBodySize(static_cast<std::size_t>(BundleLimits::FromSettings().maxBytes));
    _request = request;
    request->Send();
    co_await WaitFor(*request);

    if (request->Result() != WebRequestResult::Success) {
        Debug::LogError("Download failed: " + request->Error());
        co_return;
    }
    // A redirect or an LMS error body is a refusal, not a file to keep.
    if (std::string refusal = DownloadRefusal(*request); !refusal.empty()) {
        Debug::LogError("Download failed: " + refusal);
        co_return;
    }
    Debug::Log("Read : " + Utf8::Decode(request->Text()));
    // The name is fixed and the stream truncates, so each download replaces the file of the one
    // before.
    std::filesystem::path file = Application::persistentDataPath() / kFileName;
    {
        // The inner block ends the stream's life, which flushes and closes the file before
        // OpenFile reads it.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(request->Text().data(), static_cast<std::streamsize>(request->Text().size()));
        if (!out) {
            Debug::LogError("Couldn't write the bundle to " + file.string());
            co_return;
        }
    }
    Debug::Log("Saved to: " + file.string());
    Result<std::shared_ptr<ContentBundle>> bundle = ContentBundle::OpenFile(file);
    if (!bundle) {
        Debug::LogError("Failed to load AssetBundle from saved file.");
        Debug::LogError("The bundle was refused: " + bundle.error().ToString());
        co_return;
    }
    for (const std::string& scene : (*bundle)->GetAllScenePaths())
        Debug::Log("Scene in bundle: " + scene);
}

void RegisterAssetBundleLoader(TypeRegistry& registry) {
    registry.Register<AssetBundleLoader>("AssetBundleLoader")
        .Describe("Downloads a scenario content bundle with a plain GET, writes it to \"remoteBundle\" in the application's data folder, opens the file and logs its scenes.")
        .Fields(VONTRA_FIELDS(LoadingProgress, progressbar, assetPath))
        .Method("LoadAssetBundle", &AssetBundleLoader::LoadAssetBundle);
}
