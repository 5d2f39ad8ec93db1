#include "Commands.h"

#include <CLI/CLI.hpp>

#include <cstdio>

void AddScanCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("scan", "(not built yet)");
    command->allow_extras();
    command->callback([] {
        std::fprintf(stderr, "vontra scan: not built yet\n");
        CommandExitStatus() = 2;
    });
}
