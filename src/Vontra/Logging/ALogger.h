#pragma once

#include "Platform/Log/Logger.h"

#include <string>
#include <string_view>
#include <type_traits>

class Object;

/// A logging front over the host log: each line is written under one of six categories, tagged
/// with the category's name and, on request, the local time of day. Each category can be
/// switched on and off; error lines of a category are written even while it is off.
class ALogger {
public:
    enum class LogCategory { None = 0, Scenario = 1, Task = 2, XRInput = 3, Menu = 4, Utils = 5, Editor = 6, All = 7 };

    ALogger(std::string name, bool defaultValue);
    ALogger(const ALogger&) = delete;
    ALogger& operator=(const ALogger&) = delete;

    // The categories, created in this order before first use, all switched on.
    static ALogger Task;
    static ALogger Scenario;
    static ALogger Menu;
    static ALogger XRInput;
    static ALogger Utils;
    static ALogger Editor;

    /// Info line; dropped while the category is off.
    void Log(std::string_view log, const Object* context = nullptr, bool timeVerbose = false) const;
    /// Warning line; dropped while the category is off.
    void LogWarning(std::string_view warning, const Object* context = nullptr, bool timeVerbose = false) const;
    /// Error line; written even while the category is off, which it still is afterwards.
    void LogError(std::string_view error, const Object* context = nullptr, bool timeVerbose = false);

    void Start() { Set(true); }
    void Stop() { Set(false); }
    void Set(bool active) { _logger.logEnabled = active; }
    bool IsOn() const { return _logger.logEnabled; }
    const std::string& name() const { return _name; }

    /// Writes any value's text form through `Editor`.
    template <typename T>
    static void Log(const T& obj, bool timeVerbose) {
        LogText(TextOf(obj), timeVerbose);
    }
    /// Through `Editor`: a warning line.
    static void LogWarning(std::string_view warning, bool timeVerbose);
    /// Through `Editor`: an error line, dropped (unlike the category's own LogError) while
    /// `Editor` is off.
    static void LogError(std::string_view error, bool timeVerbose);

    /// Switches the category (or, for `All`, Scenario, Menu, Task and XRInput) to `enable`.
    /// `None` and `Editor` change nothing.
    static void SetLogger(LogCategory logCategory, bool enable);

private:
    static std::string GetPrefix(const ALogger& logger, bool timeVerbose);
    static std::string GetCurrentTime();
    static void LogText(const std::string& text, bool timeVerbose);

    static std::string TextOf(std::string_view text) { return std::string(text); }
    static std::string TextOf(const char* text) { return text ? text : ""; }
    static std::string TextOf(const std::string& text) { return text; }
    static std::string TextOf(bool value) { return value ? "True" : "False"; }
    static std::string TextOf(const Object* object);
    static std::string TextOf(double value);
    template <typename T>
        requires std::is_arithmetic_v<T>
    static std::string TextOf(T value) {
        if constexpr (std::is_floating_point_v<T>)
            return TextOf(static_cast<double>(value));
        else
            return std::to_string(value);
    }

    std::string _name;
    Logger _logger;
};
