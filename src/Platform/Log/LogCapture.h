#pragma once

#include "Platform/Log/LogType.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

/// Records the host log lines while it lives, for tests: the first ones up to a byte budget
/// (64 MiB unless given); the lines past it are counted, not kept.
class LogCapture {
public:
    struct Line {
        LogType type;
        std::string message;
    };

    static constexpr std::size_t kDefaultMaxBytes = std::size_t{64} << 20;

    explicit LogCapture(std::size_t maxBytes = kDefaultMaxBytes);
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
    /// Lines not kept since the budget was reached (or the last `Clear`).
    std::size_t Dropped() const;

private:
    mutable std::mutex _mutex;
    std::vector<Line> _lines;
    std::size_t _maxBytes = 0;
    std::size_t _bytes = 0;
    std::size_t _dropped = 0;
    int _callbackId = 0;
};
