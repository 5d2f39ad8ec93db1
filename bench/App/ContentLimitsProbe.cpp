// Peak memory and time of the hostile content that the limits hold back: pictures that inflate
// or scan without end, a video header declaring a huge frame, thousands of bodies at one point,
// a QR store of a million entries or of gigabytes, play scripts of the largest sizes. Each probe
// runs in a child process; the figures are its peak resident memory, how much above an idle
// child that is, and the wall time of the child.
#include "App/AR/QRDataManager.h"
#include "App/AppTypes.h"
#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Host/PlayScript.h"
#include "Platform/Log/Debug.h"
#include "Platform/Log/Logger.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Physics/SphereCollider.h"
#include "Platform/Rendering/PictureDecoder.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/Services/Application.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/Video/VideoDecoder.h"
#include "Support/ChildProcess.h"
#include "Support/HostilePictures.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

// One row of the table: the label printed and the check that runs in the child.
struct Probe {
    std::string what;
    std::function<bool()> asExpected;  // true when the input was refused (or, for a sound one, handled)
};

// Views the string's characters as bytes without copying them. The decoded picture is dropped, as
// only success or refusal matters.
bool Decodes(const std::string& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    return DecodePicture(std::span(data, bytes.size())).ok();
}

/// Runs a play script on a host to its end; true when it passed.
bool Plays(Host& host, const std::string& text, int frames) {
    // A script that doesn't parse counts as not passed, the same as one that fails while running.
    Result<std::shared_ptr<PlayScript>> script = PlayScript::Parse(text, "probe.play.json");
    if (!script)
        return false;
    (*script)->Attach(host);
    // Ends when the script finishes or the frames run out, which is why the result below asks
    // again whether it finished.
    host.RunUntil([&] { return (*script)->IsFinished(); }, frames);
    (*script)->Detach();
    return (*script)->IsFinished() && !(*script)->Failure();
}

}  // namespace

int main() {
    using namespace PictureTesting;
    RegisterAppTypes();
    // Keeps log lines out of the table. The log-step probe turns logging back on in its own child.
    Debug::DefaultLogger().logEnabled = false;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vontra-content-probe";
    // Clears what an earlier run may have left, so the files below start fresh.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "StreamingAssets");

    std::vector<Probe> probes;
    // The inputs are built here, before any child starts, so building them doesn't count in a
    // probe's time.
    const std::string inflating = ZeroPng(1, 1, 8, 1100 * kMiB);
    probes.push_back({"picture: 1 x 1 PNG inflating to 1.1 GiB (" + std::to_string(inflating.size() / 1024) + " KiB)",
                      [&] { return !Decodes(inflating); }});
    // Has the same 64 million pixels as the 8-bit picture below, which must be read. Only the
    // depth differs, so this pair shows that pixel count alone doesn't decide.
    const std::string deep = ZeroPng(8000, 8000, 16, PngRawBytes(8000, 8000, 16));
    probes.push_back({"picture: 16-bit 8000 x 8000 PNG (" + std::to_string(deep.size() / 1024) + " KiB)",
                      [&] { return !Decodes(deep); }});
    const std::string wide = ZeroPng(8000, 8000, 8, PngRawBytes(8000, 8000, 8));
    probes.push_back({"picture: 8-bit 8000 x 8000 PNG at the pixel limit (sound, read)", [&] { return Decodes(wide); }});
    const std::string scans = ProgressiveJpeg(10000);
    probes.push_back({"picture: progressive JPEG of 10,000 scans", [&] { return !Decodes(scans); }});
    // Declares 256 million pixels with only 1024 raw bytes behind them, so a high peak here would
    // come from allocating by the declared size.
    const std::string huge = ZeroPng(16000, 16000, 8, 1024);
    probes.push_back({"picture: 16000 x 16000 PNG as a sprite", [&] { return !Decodes(huge); }});
    // The frame has no pixel data. At 4:2:0 the declared size would take 16000 x 16000 x 1.5 = 384
    // million bytes.
    probes.push_back({"video: y4m header declaring 16000 x 16000", [] {
                          return !VideoDecoder::OpenBytes("YUV4MPEG2 W16000 H16000 F25:1 Ip A1:1 C420jpeg\nFRAME\n", "probe.y4m");
                      }});
    // Doubling the bodies about quadruples the pairs, from 499,500 to 1,999,000, so the two rows
    // show how the cost grows with overlaps.
    for (int bodies : {1000, 2000}) {
        // The count is captured by value because the loop variable is gone by the time the probe
        // runs.
        probes.push_back({"physics: " + std::to_string(bodies) + " bodies at one point, 10 frames", [bodies] {
                              Host host;
                              for (int i = 0; i < bodies; ++i) {
                                  Node* node = Node::Create("Ball");
                                  node->AddComponent<SphereCollider>()->radius = 0.5f;
                                  node->AddComponent<Rigidbody>();
                              }
                              host.RunFrames(10);
                              // Nothing to refuse here: getting through the frames is the pass,
                              // and the memory and time are the result.
                              return true;
                          }});
    }
    {
        // Entries after the first bring their own comma, giving "{},{},{}" and so on, about 3
        // bytes each.
        std::string entries = "{\"qRCodeDataInfos\": [";
        for (int i = 0; i < 1'000'000; ++i)
            entries += i ? ",{}" : "{}";
        entries += "]}";
        std::ofstream(folder / "StreamingAssets/million.json") << entries;
        // resize_file needs an existing file, so an empty one is made first.
        std::ofstream(folder / "StreamingAssets/huge.json").flush();
        std::filesystem::resize_file(folder / "StreamingAssets/huge.json", 3ull << 30);  // sparse
    }
    for (const char* file : {"million.json", "huge.json"}) {
        probes.push_back({std::string("QR store: ") + (file[0] == 'm' ? "10^6 {} entries (3 MB)" : "a 3 GiB file"), [&folder, file] {
                              Host host;
                              ProjectManifest project;
                              project.root = folder;
                              host.SetProject(project);
                              // Set before the load, which names the file without its folder.
                              Application::SetStreamingAssetsPath(folder / "StreamingAssets");
                              auto* manager = Node::Create("Manager")->AddComponent<QRDataManager>();
                              manager->LoadFile(file);
                              // Both must hold: nothing was loaded, and saving over the file is
                              // refused, so a store that couldn't be read isn't replaced by an
                              // empty one.
                              return manager->qRCodeConfigurationState.qRCodeDataInfos.empty() &&
                                     !manager->SaveFile(file);
                          }});
    }
    probes.push_back({"play script: keyboard step of 10,000 characters (sound)", [] {
                          Host host;
                          Screen::SetResolution(800, 600);
                          Node::Create("EventSystem")->AddComponent<EventSystem>();
                          Node* canvas = Node::Create("Canvas");
                          canvas->AddComponent<Canvas>();
                          // Created under the canvas so that the script's path /Canvas/Field finds
                          // it.
                          Node* field = Node::Create("Field", canvas);
                          auto* rect = field->AddComponent<RectTransform>();
                          rect->anchorMin = rect->anchorMax = {0, 0};
                          rect->anchoredPosition = {100, 100};
                          rect->sizeDelta = {100, 100};
                          field->AddComponent<Image>();
                          field->AddComponent<InputField>();
                          // The limit of 20,000 frames leaves two for each character typed.
                          return Plays(host, R"({"steps": [{"tap": "/Canvas/Field"}, {"keyboard": ")" + std::string(10000, 'a') + "\"}]}",
                                       20000);
                      }});
    probes.push_back({"play script: swipe of 10,000 frames (sound)", [] {
                          Host host;
                          return Plays(host, R"({"steps": [{"swipe": [[0, 0], [800, 600]], "frames": 10000}]})", 20000);
                      }});
    probes.push_back({"play script: waitUntil a log line after 200,000 log steps (sound)", [] {
                          // Output goes to /dev/null so that 200,000 lines don't flood the table.
                          // This changes the child's streams only.
                          Debug::DefaultLogger().logEnabled = true;  // the lines must arrive
                          (void)std::freopen("/dev/null", "w", stdout);
                          (void)std::freopen("/dev/null", "w", stderr);
                          Host host;
                          std::string steps;
                          for (int i = 0; i < 200000; ++i)
                              steps += R"({"log": "tick"}, )";
                          // 200,002 steps in at most 100 frames: the script passes only if many
                          // log steps run within one frame.
                          return Plays(host, R"({"steps": [)" + steps + R"({"log": "end"}, {"waitUntil": {"log": "end"}, "timeout": 1}]})", 100);
                      }});

    // The baseline for the "+idle" column, taken after the inputs are built and with the same 8
    // GiB argument as the probes.
    ProcessTesting::ChildOutcome idle = ProcessTesting::RunInChild([] { return true; }, 8192 * kMiB);
    std::printf("%-66s %9s %9s %8s %s\n", "probe", "peak MiB", "+idle MiB", "seconds", "outcome");
    std::printf("%-66s %9.1f\n", "idle child", idle.peakBytes / double(kMiB));
    for (const Probe& probe : probes) {
        // The time covers starting the child and waiting for it as well as the probe itself.
        const auto start = std::chrono::steady_clock::now();
        ProcessTesting::ChildOutcome outcome = ProcessTesting::RunInChild(probe.asExpected, 8192 * kMiB);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Subtracting the smaller of the two peaks stops the difference at zero: 40 MiB against an
        // idle 12 gives 28, and 10 against 12 gives 0. A child that didn't exit is "crashed"
        // whatever its status.
        std::printf("%-66s %9.1f %9.1f %8.2f %s\n", probe.what.c_str(), outcome.peakBytes / double(kMiB),
                    (outcome.peakBytes - std::min(outcome.peakBytes, idle.peakBytes)) / double(kMiB), seconds,
                    !outcome.exited ? "crashed" : outcome.status == 0 ? "as expected" : "NOT AS EXPECTED");
        // Shows each finished row while the next probe runs, even when the output is piped.
        std::fflush(stdout);
    }
    std::filesystem::remove_all(folder);
    // The exit status is 0 whatever the outcomes; they appear only in the table.
    return 0;
}
