#pragma once

#include "Platform/Log/LogType.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

/// Records every host log line while it lives; for tests and the runner's conditions.
class LogCapture {
public:
    struct Line {
        LogType type;
        std::string message;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const;
    /// Messages only, in order.
    std::vector<std::string> Messages() const;
    /// True when some line contains `text`.
    bool Contains(std::string_view text) const;
    /// Number of lines that contain `text`.
    int Count(std::string_view text) const;
    /// All lines joined, one per line; handy in test failure messages.
    std::string Text() const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<Line> _lines;
    int _callbackId = 0;
};
