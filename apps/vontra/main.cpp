/*
 * Collects the subcommands, parses the command line and turns the result into the process's exit
 * status.
 */
#include "Commands.h"

#include <CLI/CLI.hpp>

int& CommandExitStatus() {
    static int status = 0;
    return status;
}

int main(int argc, char** argv) {
    CLI::App app{"vontra: the headless host of the AR training runtime"};
    app.require_subcommand(1);
    AddRunCommand(app);
    AddScanCommand(app);
    AddLmsCommand(app);
    AddDemoCommand(app);
    AddClipCommand(app);
    AddPlayCommand(app);
    AddTypesCommand(app);
    AddSchemaCommand(app);
    AddCheckCommand(app);
    AddCalibrateCommand(app);
    AddFootageCommand(app);
    try {
        // The chosen command's callback runs inside this call, so its status is set before the
        // return below.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help counts as success; other parse errors become 2.
        int status = app.exit(e);
        return status == 0 ? 0 : 2;
    }
    return CommandExitStatus();
}
