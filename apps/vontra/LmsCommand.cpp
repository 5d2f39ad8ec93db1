#include "Commands.h"

#include <CLI/CLI.hpp>

#include <cstdio>

void AddLmsCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("lms", "(not built yet)");
    command->allow_extras();
    command->callback([] {
        std::fprintf(stderr, "vontra lms: not built yet\n");
        CommandExitStatus() = 2;
    });
}
