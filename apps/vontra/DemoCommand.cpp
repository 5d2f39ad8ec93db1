#include "Commands.h"

#include "App/AppTypes.h"
#include "Platform/Host/HeadlessRunner.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>

namespace {

std::filesystem::path DefaultScenesFolder() {
    if (const char* source = std::getenv("VONTRA_SOURCE_DIR"))
        return std::filesystem::path(source) / "scenes";
    return std::filesystem::path(VONTRA_SOURCE_DIR) / "scenes";
}

}  // namespace

void AddDemoCommand(CLI::App& app) {
    auto scenes = std::make_shared<std::string>(DefaultScenesFolder().string());
    auto realtime = std::make_shared<bool>(false);
    CLI::App* command = app.add_subcommand("demo", "Run the demo: a maintenance scenario played from start to end");
    command->add_option("--scenes", *scenes, "the project's scenes folder");
    command->add_flag("--realtime", *realtime, "follow the wall clock instead of simulated time");
    command->callback([scenes, realtime] {
        RegisterAppTypes();
        std::filesystem::path sample = std::filesystem::path(*scenes) / "samples" / "pump-maintenance";
        RunOptions options;
        options.target = sample.string();
        options.script = (sample / "pump-maintenance.play.json").string();
        options.realtime = *realtime;
        CommandExitStatus() = RunHeadless(options);
    });
}
