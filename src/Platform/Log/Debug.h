#pragma once

#include "Platform/Log/LogType.h"

#include <functional>
#include <string_view>

class Logger;

/// The host log: lines at three severities, optionally with a scene object as context.
/// Lines go to the default handler, which hands each of them to every registered callback on
/// the thread that wrote it (the threaded log callback), one line at a time.
namespace Debug {

void Log(std::string_view message, const Object* context = nullptr);
void LogWarning(std::string_view message, const Object* context = nullptr);
void LogError(std::string_view message, const Object* context = nullptr);

/// The handler behind every writer of the host log.
ILogHandler& DefaultLogHandler();
/// The writer that `Log`, `LogWarning` and `LogError` use; clearing its flag silences them.
Logger& DefaultLogger();

/// Called for every line on the thread that wrote it. `contextName` is the context object's
/// name, or empty.
using LogCallback = std::function<void(LogType type, std::string_view message, std::string_view contextName)>;
/// Registers a callback and returns its id for `RemoveLogCallback`.
int AddLogCallback(LogCallback callback);
void RemoveLogCallback(int id);

}  // namespace Debug
