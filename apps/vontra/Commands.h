#pragma once

namespace CLI {
class App;
}

/// Each sub-command of the program adds itself to the command line here; the command's
/// callback sets the process exit status through `CommandExitStatus`.
void AddRunCommand(CLI::App& app);
void AddScanCommand(CLI::App& app);
void AddLmsCommand(CLI::App& app);
void AddDemoCommand(CLI::App& app);
void AddClipCommand(CLI::App& app);
void AddPlayCommand(CLI::App& app);
void AddTypesCommand(CLI::App& app);
void AddSchemaCommand(CLI::App& app);
void AddCheckCommand(CLI::App& app);
void AddCalibrateCommand(CLI::App& app);
void AddFootageCommand(CLI::App& app);

/// The status the program exits with once the chosen command has run.
int& CommandExitStatus();
