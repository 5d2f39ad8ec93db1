/*
 * Writes tagged lines through one Logger per category, each built on Debug::DefaultLogHandler().
 * The on/off state is held only in the logger's logEnabled flag, which Set, SetLogger and the
 * writing methods share. Member calls add their own category's prefix, while the static overloads
 * write as Editor.
 */
#include "Vontra/Logging/ALogger.h"

#include "Platform/Core/Object.h"
#include "Platform/Log/Debug.h"
#include "Platform/Services/LocalClock.h"
#include "Platform/Services/NumberFormat.h"

// Defined in one unit, so they are created in this order.
ALogger ALogger::Task("Task", true);
ALogger ALogger::Scenario("Scenario", true);
ALogger ALogger::Menu("Menu", true);
ALogger ALogger::XRInput("XRInput", true);
ALogger ALogger::Utils("Utils", true);
ALogger ALogger::Editor("Editor", true);

ALogger::ALogger(std::string name, bool defaultValue) : _name(std::move(name)), _logger(Debug::DefaultLogHandler()) {
    _logger.logEnabled = defaultValue;
}

// The whole line, including the clock reading when timeVerbose is set, is built before the logger
// is called, so a switched-off category still pays for it.
void ALogger::Log(std::string_view log, const Object* context, bool timeVerbose) const {
    _logger.Log(LogType::Log, GetPrefix(*this, timeVerbose) + ": " + std::string(log), context);
}

void ALogger::LogWarning(std::string_view warning, const Object* context, bool timeVerbose) const {
    _logger.Log(LogType::Warning, "[WARN] " + GetPrefix(*this, timeVerbose) + ": " + std::string(warning), context);
}

// Turns the flag on for this one write and then restores the saved value, which is why this method
// is not const like Log and LogWarning.
void ALogger::LogError(std::string_view error, const Object* context, bool timeVerbose) {
    bool wasOn = _logger.logEnabled;
    if (!wasOn)
        _logger.logEnabled = true;
    _logger.Log(LogType::Error, "[ERR] " + GetPrefix(*this, timeVerbose) + ": " + std::string(error), context);
    _logger.logEnabled = wasOn;
}

void ALogger::LogText(const std::string& text, bool timeVerbose) { Editor.Log(text, nullptr, timeVerbose); }

void ALogger::LogWarning(std::string_view warning, bool timeVerbose) { Editor.LogWarning(warning, nullptr, timeVerbose); }

// Writes to the logger directly, because Editor.LogError would force the flag on for the write.
void ALogger::LogError(std::string_view error, bool timeVerbose) {
    Editor._logger.Log(LogType::Error, "[ERR] " + GetPrefix(Editor, timeVerbose) + ": " + std::string(error));
}

void ALogger::SetLogger(LogCategory logCategory, bool enable) {
    switch (logCategory) {
    case LogCategory::None:
    case LogCategory::Editor: break;
    case LogCategory::Scenario: Scenario.Set(enable); break;
    case LogCategory::Task: Task.Set(enable); break;
    case LogCategory::XRInput: XRInput.Set(enable); break;
    case LogCategory::Menu: Menu.Set(enable); break;
    case LogCategory::Utils: Utils.Set(enable); break;
    // Utils keeps its state here: after switching All off, its lines still appear until it is
    // switched by its own value.
    case LogCategory::All:
        Scenario.Set(enable);
        Menu.Set(enable);
        Task.Set(enable);
        XRInput.Set(enable);
        break;
    }
}

// The time part ends in a space, so a Task line with the text "x" reads "[time] Task: x", or
// "Task: x" without the time; a warning puts "[WARN] " in front of either.
std::string ALogger::GetPrefix(const ALogger& logger, bool timeVerbose) {
    return timeVerbose ? GetCurrentTime() + logger._name : logger._name;
}

std::string ALogger::GetCurrentTime() {
    TimeOfDay now = LocalClock::Now();
    return "[" + NumberFormat::Padded(now.hour, 2) + ":" + NumberFormat::Padded(now.minute, 2) + ":" +
           NumberFormat::Padded(now.second, 2) + "." + NumberFormat::Padded(now.millisecond, 4) + "] ";
}

std::string ALogger::TextOf(const Object* object) { return object ? object->GetName() : "Null"; }

std::string ALogger::TextOf(double value) { return NumberFormat::General(value); }
