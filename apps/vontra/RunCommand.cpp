#include "Commands.h"

#include <CLI/CLI.hpp>

#include <cstdio>

void AddRunCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("run", "(not built yet)");
    command->allow_extras();
    command->callback([] {
        std::fprintf(stderr, "vontra run: not built yet\n");
        CommandExitStatus() = 2;
    });
}
