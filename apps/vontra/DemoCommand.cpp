#include "Commands.h"

#include <CLI/CLI.hpp>

#include <cstdio>

void AddDemoCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("demo", "(not built yet)");
    command->allow_extras();
    command->callback([] {
        std::fprintf(stderr, "vontra demo: not built yet\n");
        CommandExitStatus() = 2;
    });
}
