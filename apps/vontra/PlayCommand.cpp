/*
 * Defines vontra play, which runs a scene or project in a desktop window. Options are parsed into
 * a shared PlayOptions, and the callback then applies the camera choice, registers the
 * application's types and hands the run to PlayInWindow, whose result becomes the command's
 * status.
 */
#include "CameraOption.h"
#include "Commands.h"
#include "ScreenShots.h"

#include "App/AppTypes.h"
#include "Platform/Window/WindowPlayer.h"

#include <CLI/CLI.hpp>

#include <memory>

void AddPlayCommand(CLI::App& app) {
    struct PlayOptions {
        RunOptions run;
        int width = 0;  // the device's screen
        int height = 0;
        std::string shots;
    };
    // The parser fills this object and the callback reads it, both after this function has
    // returned, so it is shared rather than local.
    auto options = std::make_shared<PlayOptions>();
    options->run.command = "vontra play";
    CLI::App* command = app.add_subcommand("play", "Play a scene or project in a desktop window, in real time");
    command->add_option("SCENE_OR_PROJECT", options->run.target, "a scene file, a project.json or a folder with one")
        ->required();
    command->add_option("--width", options->width, "the screen's width in pixels (default the device's, 2400)");
    command->add_option("--height", options->height, "the screen's height in pixels (default the device's, 1080)");
    command->add_option("--fps", options->run.fps, "frames per second, above 0 and at most 1000 (default 60)");
    command->add_option("--script", options->run.script, "a play script (JSON) run while playing");
    command->add_option("--seed", options->run.seed,
                        "seed the random source (0 to 4294967295) so that shuffles repeat from run to run");
    command->add_flag("--editor", options->run.editor, "run in editor mode (debug skips take effect)");
    command->add_option("--shots", options->shots,
                        "write a PNG of the screen into this folder at each scene load, each {\"shot\": NAME} "
                        "step of the play script and at the end");
    auto camera = AddCameraOption(*command);
    command->callback([options, camera] {
        // A refused camera option ends the command with status 2 before any window is asked for.
        if (!ApplyCameraOption(*camera, options->run.command)) {
            CommandExitStatus() = 2;
            return;
        }
        RegisterAppTypes();
        // The hook has to be in place before PlayInWindow starts, as the first scene load already
        // takes a shot.
        if (!options->shots.empty())
            options->run.onShot = ScreenShotsInto(options->shots);
        CommandExitStatus() = PlayInWindow(options->run, options->width, options->height);
    });
}
