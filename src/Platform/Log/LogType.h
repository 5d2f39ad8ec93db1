#pragma once

class Object;

/// Severity of a host log line.
enum class LogType { Log, Warning, Error };

/// Short lower-case name of a severity: "info", "warning", "error".
const char* LogTypeName(LogType type);

/// Receives every line written to the host log. Implementations must accept calls from any
/// thread: QR decoding logs from worker threads.
class ILogHandler {
public:
    virtual ~ILogHandler() = default;
    virtual void LogFormat(LogType type, const Object* context, const char* message) = 0;
};
