// Peak memory of hostile inputs once the limits hold: zip bombs and lying sizes, a picture
// declaring 20,000 × 20,000 pixels, a template expansion bomb. Each probe runs in a child
// process; the figures are its peak resident memory and how much above an idle child that is.
#include "Platform/Host/PlatformTypes.h"
#include "Platform/Content/ContentBundle.h"
#include "Platform/Core/Scene.h"
#include "Platform/Rendering/PictureHeader.h"
#include "Platform/Serialization/SceneFile.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Support/ChildProcess.h"
#include "Support/InlineScene.h"
#include "Support/ZipBuilder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Being 64-bit, it keeps products such as 16 * 1024 * kMiB = 17,179,869,184 from wrapping at 2^32.
constexpr std::uint64_t kMiB = 1024 * 1024;

struct Probe {
    std::string what;
    // It runs inside the child, so only the outcome comes back to the parent: true counts as
    // status 0 in the table below.
    std::function<bool()> refused;  // true when the input was refused (or, for a sound one, read)
};

}  // namespace

int main() {
    using namespace ZipTesting;
    RegisterPlatformTypes();
    std::vector<std::vector<std::byte>> bundles;
    bundles.push_back(BuildZip(MinimalBundle({ZerosEntry("bomb.bin", 1024 * kMiB)})));
    std::vector<ZipEntry> four;
    for (int i = 0; i < 4; ++i)
        four.push_back(ZerosEntry("bomb" + std::to_string(i) + ".bin", 1024 * kMiB));
    bundles.push_back(BuildZip(MinimalBundle(four)));
    // 4,000,000,000 is still below 2^32 = 4,294,967,296 and fits a 32-bit size field; the 16 GiB
    // of the next entry does not, hence its zip64 form.
    bundles.push_back(BuildZip(MinimalBundle({Declaring(StoredEntry("big.bin", "abc"), 4'000'000'000ull)})));
    bundles.push_back(BuildZip(MinimalBundle({Declaring(StoredEntry("huge.bin", "abc"), 16 * 1024 * kMiB)})));
    // This lie goes the other way: the declared 100 bytes would pass a size check, so only a limit
    // applied while inflating can stop the 1 GiB.
    bundles.push_back(BuildZip(MinimalBundle({Declaring(ZerosEntry("liar.bin", 1024 * kMiB), 100)})));
    // The sound bundle must stay last, because the loop below expects success from the last index
    // and refusal from the others.
    bundles.push_back(BuildZip(MinimalBundle({ZerosEntry("at-limit.bin", 250 * kMiB)})));
    // Matched to bundles by index, so a new bundle needs its name at the same position.
    const char* names[] = {"bundle: 1 GiB of zeros in one entry", "bundle: 4 entries of 1 GiB of zeros",
                           "bundle: 3 bytes declaring 4 GB", "bundle: zip64 entry declaring 16 GiB",
                           "bundle: 1 GiB of zeros declaring 100 bytes", "bundle: 250 MiB of zeros (sound, read)"};

    std::filesystem::path picture = std::filesystem::temp_directory_path() / "vontra-probe-20000.png";
    {
        std::ifstream in(std::string(VONTRA_SOURCE_DIR) + "/tests/Apps/data/huge-header.png", std::ios::binary);
        // The output stream is a temporary, closed at the end of this statement, so the copy is
        // complete on disk before a child opens it.
        std::ofstream(picture, std::ios::binary) << in.rdbuf();
    }
    const std::string bomb = TemplateExpansionBomb(9, 10, R"([{"type": "Text"}])");

    std::vector<Probe> probes;
    for (std::size_t i = 0; i < bundles.size(); ++i) {
        const auto& bytes = bundles[i];
        bool sound = i + 1 == bundles.size();
        // Capturing bytes by reference binds to the element of bundles, not to the loop's local
        // name. It stays valid after the iteration as long as bundles is neither resized nor
        // destroyed before the probes have run.
        probes.push_back({std::string(names[i]) + " (" + std::to_string(bytes.size() / 1024) + " KiB archive)", [&bytes, sound] {
                              auto bundle = ContentBundle::OpenBytes(bytes, "probe");
                              return sound ? bundle.ok() : !bundle.ok();
                          }});
    }
    probes.push_back({"picture: PNG header declaring 20000 x 20000", [&picture] {
                          PictureHeader header;
                          return !PictureHeader::Check(picture, PictureLimits{}, header).empty();
                      }});
    probes.push_back({"scene: templates expanding to 10^8 nodes", [&bomb] {
                          return !SceneFile::Read({bomb, "bomb.scene.json", {}}).ok();
                      }});

    // The baseline child gets the same 8 GiB argument as the probes, so the two peaks differ by
    // the probe's own work.
    ProcessTesting::ChildOutcome idle = ProcessTesting::RunInChild([] { return true; }, 8192 * kMiB);
    std::printf("%-62s %10s %10s %s\n", "probe", "peak MiB", "+idle MiB", "outcome");
    std::printf("%-62s %10.1f %10s\n", "idle child", idle.peakBytes / double(kMiB), "");
    for (const Probe& probe : probes) {
        ProcessTesting::ChildOutcome outcome = ProcessTesting::RunInChild(probe.refused, 8192 * kMiB);
        // The std::min keeps the difference from going below zero: a probe peaking at 11 MiB
        // beside an idle child at 12 MiB shows 0.0.
        std::printf("%-62s %10.1f %10.1f %s\n", probe.what.c_str(), outcome.peakBytes / double(kMiB),
                    (outcome.peakBytes - std::min(outcome.peakBytes, idle.peakBytes)) / double(kMiB),
                    !outcome.exited ? "crashed" : outcome.status == 0 ? "as expected" : "NOT AS EXPECTED");
    }
    std::filesystem::remove(picture);
    return 0;
}
