/*
 * Delivers each line of the host log to the registered callbacks and records lines for tests. A
 * line passes from a logger, which drops it when its flag is clear, to the shared handler, which
 * calls the callbacks in registration order on the writing thread. One mutex guards the callback
 * list and is held during those calls, so lines from several threads arrive one at a time. A
 * capture is one such callback, with its own mutex around what it stores.
 */
#include "Platform/Log/Debug.h"

#include "Platform/Log/LogCapture.h"
#include "Platform/Log/Logger.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The context name comes from the object itself; Object is defined in Core, which depends on Log.
std::string_view ObjectNameForLog(const Object* context);

namespace {

struct Callbacks {
    std::mutex mutex;
    std::vector<std::pair<int, Debug::LogCallback>> list;
    // Ids count up from 1 and are not reused, so the 0 a capture holds before registering matches
    // no entry.
    int nextId = 1;
};

Callbacks& TheCallbacks() {
    static Callbacks* callbacks = new Callbacks();  // never destroyed: workers may log at exit
    return *callbacks;
}

class DefaultHandler final : public ILogHandler {
public:
    void LogFormat(LogType type, const Object* context, const char* message) override {
        std::string_view contextName = context ? ObjectNameForLog(context) : std::string_view{};
        Callbacks& callbacks = TheCallbacks();
        // The lock is held while callbacks run and is not recursive: a callback must not write to
        // this log or add or remove callbacks on the same thread.
        std::lock_guard lock(callbacks.mutex);
        for (auto& [id, callback] : callbacks.list)
            callback(type, message, contextName);
    }
};

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
    case LogType::Log: return "info";
    case LogType::Warning: return "warning";
    case LogType::Error: return "error";
    }
    // Reached only by a value outside the enumerators.
    return "info";
}

void Logger::Log(LogType type, std::string_view message, const Object* context) const {
    if (!logEnabled.load(std::memory_order_relaxed))
        return;
    // A string_view need not end in a zero byte, but the handler takes a C string, hence the copy.
    std::string text(message);
    _handler->LogFormat(type, context, text.c_str());
}

namespace Debug {

ILogHandler& DefaultLogHandler() {
    static DefaultHandler* handler = new DefaultHandler();
    return *handler;
}

Logger& DefaultLogger() {
    static Logger* logger = new Logger(DefaultLogHandler());
    return *logger;
}

void Log(std::string_view message, const Object* context) { DefaultLogger().Log(LogType::Log, message, context); }
void LogWarning(std::string_view message, const Object* context) {
    DefaultLogger().Log(LogType::Warning, message, context);
}
void LogError(std::string_view message, const Object* context) {
    DefaultLogger().Log(LogType::Error, message, context);
}

int AddLogCallback(LogCallback callback) {
    Callbacks& callbacks = TheCallbacks();
    std::lock_guard lock(callbacks.mutex);
    int id = callbacks.nextId++;
    callbacks.list.emplace_back(id, std::move(callback));
    return id;
}

// Waits for a line being delivered on another thread, so once this returns the callback is no
// longer running. An unknown id changes nothing.
void RemoveLogCallback(int id) {
    Callbacks& callbacks = TheCallbacks();
    std::lock_guard lock(callbacks.mutex);
    std::erase_if(callbacks.list, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace Debug

LogCapture::LogCapture(std::size_t maxBytes) : _maxBytes(maxBytes) {
    _callbackId = Debug::AddLogCallback([this](LogType type, std::string_view message, std::string_view) {
        std::lock_guard lock(_mutex);
        // The budget counts message bytes only. With a budget of 10 and 8 bytes stored, a 5-byte
        // message is dropped (5 > 2), yet a later 2-byte one still fits. The min keeps the
        // unsigned subtraction from wrapping.
        if (message.size() > _maxBytes - std::min(_bytes, _maxBytes)) {
            ++_dropped;
            return;
        }
        _bytes += message.size();
        _lines.push_back({type, std::string(message)});
    });
}

std::size_t LogCapture::Dropped() const {
    std::lock_guard lock(_mutex);
    return _dropped;
}

// Unregistering comes before the members are destroyed, since the callback uses them through the
// captured this.
LogCapture::~LogCapture() { Debug::RemoveLogCallback(_callbackId); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(_mutex);
    return _lines;
}

std::vector<std::string> LogCapture::Messages() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> messages;
    messages.reserve(_lines.size());
    for (const Line& line : _lines)
        messages.push_back(line.message);
    return messages;
}

// Takes no lock itself, because Count locks the same non-recursive mutex.
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

// Counts lines, not occurrences: a line holding the text twice adds one.
int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(), [text](const Line& line) {
        return line.message.find(text) != std::string::npos;
    }));
}

std::string LogCapture::Text() const {
    std::lock_guard lock(_mutex);
    std::string text;
    for (const Line& line : _lines) {
        text += '[';
        text += LogTypeName(line.type);
        text += "] ";
        text += line.message;
        text += '\n';
    }
    return text;
}

// Gives back the whole budget; the callback stays registered, so recording goes on.
void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
    _bytes = 0;
    _dropped = 0;
}
