#pragma once

#include "Platform/Log/LogType.h"

#include <atomic>
#include <string_view>

/// A writer over a log handler with an enabled flag: while `logEnabled` is clear its lines are
/// dropped. Several writers may share one handler, each with its own flag.
class Logger {
public:
    explicit Logger(ILogHandler& handler) : _handler(&handler) {}

    void Log(LogType type, std::string_view message, const Object* context = nullptr) const;
    void Log(std::string_view message, const Object* context = nullptr) const { Log(LogType::Log, message, context); }
    void LogWarning(std::string_view message, const Object* context = nullptr) const {
        Log(LogType::Warning, message, context);
    }
    void LogError(std::string_view message, const Object* context = nullptr) const {
        Log(LogType::Error, message, context);
    }

    ILogHandler& LogHandler() const { return *_handler; }

    std::atomic<bool> logEnabled{true};

private:
    ILogHandler* _handler;
};
