/*
 * Checks a project without running it and prints what it finds. CheckBeforeRun does the work and
 * can also be called apart from the command, which adds only the options, the printing and the
 * exit status.
 */
#include "Commands.h"
#include "ProjectChecks.h"

#include "App/AppCheckRules.h"
#include "App/AppTypes.h"
#include "Platform/Host/ProjectCheck.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

std::vector<CheckFinding> CheckBeforeRun(const std::string& target, const std::string& script) {
    // Types and rules are registered first, so that the check already knows the application's own.
    RegisterAppTypes();
    RegisterAppCheckRules();
    return ProjectCheck::Check(target, script);
}

void AddCheckCommand(CLI::App& app) {
    struct CheckOptions {
        std::string target;
        std::string script;
    };
    auto options = std::make_shared<CheckOptions>();
    CLI::App* command = app.add_subcommand(
        "check", "Check a project without running it: types, fields, references, operations, files, step options");
    command->add_option("PROJECT", options->target, "a project folder, its project.json or one scene file")->required();
    command->add_option("--script", options->script, "a play script to check against the project too");
    command->callback([options] {
        std::vector<CheckFinding> findings = CheckBeforeRun(options->target, options->script);
        // Findings go to standard output and the count to standard error, so piped output holds
        // findings only.
        for (const CheckFinding& finding : findings)
            std::cout << finding.ToString() << "\n";
        std::cerr << "vontra check: " << (findings.empty() ? "no finding" : std::to_string(findings.size()) + " finding" + (findings.size() == 1 ? "" : "s"))
                  << "\n";
        // A single finding is enough for status 1, which lets scripts stop on it.
        CommandExitStatus() = findings.empty() ? 0 : 1;
    });
}
