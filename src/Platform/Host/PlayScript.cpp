/*
 * Reads a JSON list of steps and plays it against the running host, from a hook in the input phase
 * of each frame. Reading checks the shape of the steps up front and tells the log watch which
 * texts to count. Once attached, the script runs steps in order, as many per frame as finish at
 * once, and stays on a step that reports it isn't done. Built-in kinds are handled here; other
 * kinds come from global handler tables, which must be filled before a script is read. The first
 * failure is recorded and ends the run.
 */
#include "Platform/Host/PlayScript.h"

#include "Platform/Core/Node.h"
#include "Platform/Core/Operations.h"
#include "Platform/Core/Scene.h"
#include "Platform/Core/SceneManager.h"
#include "Platform/Host/Host.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/JsonDocument.h"
#include "Platform/Serialization/NearestName.h"
#include "Platform/Serialization/ObjectPath.h"
#include "Platform/Serialization/ReadContext.h"
#include "Platform/Serialization/SceneFile.h"
#include "Platform/Serialization/TypeReference.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/Application.h"
#include "Platform/Time/Time.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

using nlohmann::json;

/// Counts, as each host log line arrives, the lines that contain each text the script's log
/// conditions name (known when it is read): a condition then costs the same after a million
/// lines as after one, and no line is kept.
class PlayScript::LogWatch {
public:
    // The callback captures this object's address, which is why the class can't be copied and the
    // destructor must remove the callback. The lock lets lines arrive from other threads while a
    // condition reads a count. A line that contains the text twice still counts once.
    LogWatch() {
        _callbackId = Debug::AddLogCallback([this](LogType, std::string_view message, std::string_view) {
            std::lock_guard lock(_mutex);
            for (Entry& entry : _entries)
                if (message.find(entry.text) != std::string_view::npos)
                    ++entry.count;
        });
    }
    ~LogWatch() { Debug::RemoveLogCallback(_callbackId); }
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

    /// Counts lines containing `text` from now on (and the text with its settings filled in, from
    /// `Refresh` on).
    void Watch(const std::string& text) {
        // Until Refresh runs, the text searched for is the name itself. Naming the same text in
        // several conditions shares one entry, whose count starts when it was first watched.
        std::lock_guard lock(_mutex);
        for (const Entry& entry : _entries)
            if (entry.named == text)
                return;
        _entries.push_back({text, text, 0});
    }
    /// Fills the settings into the texts that name some, now that the host has set them.
    void Refresh() {
        // Expansion starts from the text as named, not from the last expansion, so attaching again
        // picks up changed settings. The count so far is kept.
        std::lock_guard lock(_mutex);
        for (Entry& entry : _entries)
            if (entry.named.find("${") != std::string::npos)
                entry.text = Application::ExpandSettings(entry.named);
    }
    /// Lines seen that contain `text`, a text watched (as named or with its settings filled in).
    std::optional<int> Count(std::string_view text) const {
        // Both forms are compared because a step with settings asks with its expanded text, while
        // the entry was made from the text as written. An unwatched text gives nullopt, which the
        // conditions treat as zero lines.
        std::lock_guard lock(_mutex);
        for (const Entry& entry : _entries)
            if (entry.text == text || entry.named == text)
                return entry.count;
        return std::nullopt;
    }

private:
    struct Entry {
        std::string named;  // as the script names it
        std::string text;   // with its settings filled in
        int count = 0;
    };
    mutable std::mutex _mutex;
    std::vector<Entry> _entries;
    int _callbackId = 0;
};

struct PlayScript::Step {
    // Position in the script counted from 0; messages and the observer get it plus one.
    int index = 0;
    std::string kind;
    json value;
    // Seconds to hold the step back, counted from when it becomes the next step, not from the
    // start of the script.
    double after = 0.0;
    // How many seconds a "waitUntil" step may go on once its delay is over; 10 when the script
    // gives none.
    double timeout = 10.0;
    int frame = 0;             // calls of a lasting step so far
    double lastingStart = 0.0;  // time of its first call
    double wait = 0.0;
    bool namesSettings = false;  // some text holds "${": the step is expanded each time it runs
};

namespace {

// A static inside a function is built on first use, so kinds can be registered during static
// initialisation of other code without depending on its order.
std::map<std::string, PlayScript::StepHandler>& Handlers() {
    static std::map<std::string, PlayScript::StepHandler> handlers;
    return handlers;
}

std::map<std::string, PlayScript::LastingStepHandler>& LastingHandlers() {
    static std::map<std::string, PlayScript::LastingStepHandler> handlers;
    return handlers;
}

/// The longest wait, delay or time-out a step may give (a year).
constexpr double kMaxSeconds = 365.0 * 24 * 3600;

/// True when a text of the value holds "${" (a deployment setting to fill in).
bool NamesSettings(const json& value) {
    if (value.is_string())
        return value.get_ref<const std::string&>().find("${") != std::string::npos;
    if (value.is_array() || value.is_object())
        for (const json& item : value)
            if (NamesSettings(item))
                return true;
    return false;
}

// A name added here also needs its branch in RunStep, or the step is accepted when read and then
// fails as unknown. RunStep tries these kinds before the registered handlers, so a handler
// registered under one of these names is not reached.
constexpr const char* kBuiltInKinds[] = {"wait", "call", "set", "click", "type", "waitUntil", "expect", "loadScene", "log", "quit"};

/// The keys each built-in kind takes beside its own and "after".
std::vector<std::string> BuiltInOptions(std::string_view kind) {
    if (kind == "call")
        return {"op", "args"};
    if (kind == "set")
        return {"field", "value"};
    if (kind == "waitUntil")
        return {"timeout", "message"};
    if (kind == "expect")
        return {"message"};
    return {};
}

/// The options of kinds registered with theirs.
std::map<std::string, std::vector<std::string>>& RegisteredOptions() {
    static std::map<std::string, std::vector<std::string>> options;
    return options;
}

/// Node names of running and completed tasks carry a prefix; paths in scripts use base names.
std::string_view BaseName(std::string_view name) {
    // At most one prefix is taken off: "-> Step" gives "Step", and a name with neither prefix
    // comes back whole. The result is a view into the argument, so it lives no longer than the
    // name passed in.
    for (std::string_view prefix : {std::string_view("-> "), std::string_view("\xC2\xA4 ")})
        if (name.starts_with(prefix))
            return name.substr(prefix.size());
    return name;
}

// Only the node's name is stripped, not the path segment. A script therefore writes
// "/Scenario/Step" and finds the node whether it is currently called "Step" or "-> Step".
bool SameBaseName(std::string_view name, std::string_view segment) { return BaseName(name) == segment; }

/// "/Root/Child" in the loaded scenes, matching names with or without a task prefix.
Node* FindNode(std::string_view path) {
    // The leading slash is optional in scripts: "Root/Child" and "/Root/Child" look up the same
    // node.
    std::string absolute = path.starts_with('/') ? std::string(path) : "/" + std::string(path);
    return ObjectPath::FindNode(absolute, ObjectPath::LoadedRoots(), nullptr, SameBaseName);
}

/// The node or component a script path names ("/A/B" or "/A/B#Type").
Result<Object*> FindObject(const std::string& path) {
    std::string absolute = path.starts_with('/') ? path : "/" + path;
    return ObjectPath::Find(absolute, ObjectPath::LoadedRoots(), nullptr, {}, {}, SameBaseName);
}

/// The object itself when its type has the operation, else the first component of the node
/// that has it; the object when none has it (the call then reports the missing operation).
Object* WithOperation(Object& object, const std::string& operation, int arity) {
    // The number of arguments is part of the match, so a component that has the operation with
    // another arity is passed over in favour of a later one that fits.
    Object* target = ObjectOrComponentWith(object, [&](const TypeInfo& type) {
        return type.FindMethod(operation, arity) != nullptr;
    });
    return target ? target : &object;
}

/// A property of the object, or of the first component of a node that has it.
std::optional<Variant> ReadProperty(Object& object, const std::string& name) {
    Object* owner = ObjectOrComponentWith(object, [&name](const TypeInfo& type) {
        return type.FindProperty(name) != nullptr;
    });
    if (!owner)
        return std::nullopt;
    // The lookups are used without checks because the owner was chosen by finding this very
    // property on its type.
    return TypeRegistry::Instance().FindFor(*owner)->FindProperty(name)->get(*owner);
}

// Converts one JSON value of a call's "args". Scalars are tried first, null becomes an empty
// Variant, and an object is accepted only as a reference, which is looked up now, so a path that
// finds nothing fails the call before the operation is invoked.
Result<Variant> ToVariant(const json& value) {
    if (std::optional<Variant> scalar = ScalarVariant(value))
        return *scalar;
    if (value.is_null())
        return Variant{};
    if (value.is_object() && value.contains("ref") && value["ref"].is_string()) {
        Result<Object*> object = FindObject(value["ref"].get<std::string>());
        if (!object)
            return object.error();
        return Variant(Ref<Object>(*object));
    }
    return Error{ErrorCode::InvalidInput, "an argument must be a flag, a number, a text, null or {\"ref\": path}", {}};
}

// The types must agree as well as the values: true doesn't equal 1, and the text "3" doesn't equal
// 3. An int is compared as a double, so 3 equals 3.0.
bool VariantEquals(const Variant& actual, const json& expected) {
    if (const bool* b = std::get_if<bool>(&actual))
        return expected.is_boolean() && expected.get<bool>() == *b;
    if (const int* i = std::get_if<int>(&actual))
        return expected.is_number() && expected.get<double>() == *i;
    // A float widened to double rarely equals the decimal in the script: 0.1f becomes about
    // 0.1000000015, which is off by 1.5e-9. The fixed tolerance of 1e-5 absorbs that.
    if (const float* f = std::get_if<float>(&actual))
        return expected.is_number() && std::abs(expected.get<double>() - *f) < 1e-5;
    if (const std::string* s = std::get_if<std::string>(&actual))
        return expected.is_string() && expected.get<std::string>() == *s;
    return expected.is_null() && std::holds_alternative<std::monostate>(actual);
}

std::string VariantText(const Variant& value) {
    if (const bool* b = std::get_if<bool>(&value))
        return *b ? "true" : "false";
    if (const int* i = std::get_if<int>(&value))
        return std::to_string(*i);
    if (const float* f = std::get_if<float>(&value))
        return json(*f).dump();
    // Texts are quoted and escaped as JSON, so they read like the expected value beside them in
    // the failure message and an empty text stays visible.
    if (const std::string* s = std::get_if<std::string>(&value))
        return json(*s).dump();
    return "null";
}

/// The "field" condition: the field of the object at "path" named "name" equals "equals".
bool FieldHolds(const json& argument, std::string& detail) {
    // "path" and "name" are read as texts without a check because CheckCondition has already
    // refused a condition where they aren't.
    Result<Object*> object = FindObject(argument["path"].get<std::string>());
    if (!object) {
        detail = object.error().message;
        return false;
    }
    // The field arrives as JSON text and is parsed, so objects and lists can be compared as well
    // as single values. An empty text means there is no such field.
    std::string text = SceneFile::GetField(**object, argument["name"].get<std::string>());
    Result<json> read = JsonDocument::Parse(text, "the field " + argument["name"].get<std::string>());
    if (text.empty() || !read) {
        detail = "no field " + argument["name"].get<std::string>();
        return false;
    }
    const json& actual = *read;
    // Without "equals" the field is expected to be null, whereas the "property" condition then
    // expects true.
    json expected = argument.value("equals", json(nullptr));
    // The tolerance applies only when the field itself is a number: 0.1 matches 0.1000001, but the
    // list [0.1] doesn't match [0.1000001], because lists and objects are compared exactly.
    bool same = actual == expected || (actual.is_number() && expected.is_number() &&
                                       std::abs(actual.get<double>() - expected.get<double>()) < 1e-5);
    if (!same)
        detail = "the field is " + actual.dump() + ", not " + expected.dump();
    return same;
}

/// Evaluates a condition; `detail` says why it doesn't hold (for failure messages).
bool Holds(const json& condition, const PlayScript::LogWatch& log, std::string& detail) {
    // Runs again in each frame a "waitUntil" step waits, and once for an "expect". Paths are
    // looked up afresh every time, so a node that appears or is renamed between frames is noticed.
    if (!condition.is_object() || condition.size() != 1) {
        detail = "a condition is an object with one key";
        return false;
    }
    const std::string key = condition.begin().key();
    const json& argument = condition.begin().value();
    // Shared by the task conditions and "property": finds the object, reads the property from it
    // or one of its components, and compares. Each of the three ways to fail leaves its own
    // explanation in `detail`.
    auto propertyIs = [&](const std::string& path, const std::string& property, const json& expected) {
        Result<Object*> object = FindObject(path);
        if (!object) {
            detail = object.error().message;
            return false;
        }
        std::optional<Variant> value = ReadProperty(**object, property);
        if (!value) {
            detail = "\"" + path + "\" has no property " + property;
            return false;
        }
        if (!VariantEquals(*value, expected)) {
            detail = property + " of \"" + path + "\" is " + VariantText(*value) + ", not " + expected.dump();
            return false;
        }
        return true;
    };
    // The two task conditions are shorthand for "property" with a fixed name: {"taskCompleted":
    // "/A"} asks whether IsComplete of "/A" is true.
    if (key == "taskCompleted" && argument.is_string())
        return propertyIs(argument.get<std::string>(), "IsComplete", true);
    if (key == "taskRunning" && argument.is_string())
        return propertyIs(argument.get<std::string>(), "Playing", true);
    if (key == "property" && argument.is_object() && argument.contains("path") && argument.contains("name"))
        return propertyIs(argument["path"].get<std::string>(), argument["name"].get<std::string>(),
                          argument.value("equals", json(true)));
    if (key == "field" && argument.is_object() && argument.contains("path") && argument.contains("name"))
        return FieldHolds(argument, detail);
    if (key == "log" && argument.is_string()) {
        // Counting starts when the script is read and isn't reset between steps. The condition
        // therefore also holds for a line logged before this step began, and once true it stays
        // true.
        bool seen = log.Count(argument.get_ref<const std::string&>()).value_or(0) > 0;
        if (!seen)
            detail = "no log line contains " + argument.dump();
        return seen;
    }
    if (key == "logCount" && argument.is_object() && argument.contains("text")) {
        int count = log.Count(argument["text"].get_ref<const std::string&>()).value_or(0);
        // The conversion is used unchecked because CheckCondition has limited "atLeast" to the
        // range of an int from 0. Left out, it is 1, which makes the condition the same as "log";
        // with 0 it holds straight away.
        int atLeast = argument.contains("atLeast") ? static_cast<int>(*JsonDocument::Integer(argument["atLeast"])) : 1;
        if (count < atLeast)
            detail = std::to_string(count) + " log lines contain " + argument["text"].dump() + ", not " +
                     std::to_string(atLeast);
        return count >= atLeast;
    }
    if (key == "sceneLoaded" && argument.is_string()) {
        Scene* scene = SceneManager::GetActiveScene();
        bool loaded = scene && scene->name == argument.get<std::string>();
        if (!loaded)
            detail = "the active scene is " + (scene ? "\"" + scene->name + "\"" : std::string("none"));
        return loaded;
    }
    if ((key == "active" || key == "exists") && argument.is_string()) {
        Node* node = FindNode(argument.get<std::string>());
        // "exists" is satisfied by an inactive node; "active" also needs its parents to be active.
        bool holds = node && (key == "exists" || node->ActiveInHierarchy());
        if (!holds)
            detail = node ? "\"" + argument.get<std::string>() + "\" is inactive"
                          : "no node at \"" + argument.get<std::string>() + "\"";
        return holds;
    }
    if (key == "not") {
        // The inner explanation says why the inner condition doesn't hold, which is the outcome
        // wanted here, so it is thrown away and a new one written for the opposite case.
        std::string ignored;
        bool inner = Holds(argument, log, ignored);
        if (inner)
            detail = "the condition " + argument.dump() + " holds";
        return !inner;
    }
    if ((key == "all" || key == "any") && argument.is_array()) {
        // Both stop at the first part that decides the result. For "all", `detail` then explains
        // the part that failed. An empty list makes "all" hold and "any" not hold.
        for (const json& part : argument) {
            bool holds = Holds(part, log, detail);
            if (key == "all" && !holds)
                return false;
            if (key == "any" && holds)
                return true;
        }
        // Replaces the explanation left by the last part tried, which alone wouldn't say that the
        // others failed too.
        if (key == "any")
            detail = "none of " + argument.dump() + " holds";
        return key == "all";
    }
    detail = "unknown condition " + condition.dump();
    return false;
}

/// Every text a condition's log parts name, for the watch to count from the start.
void CollectLogTexts(const json& condition, std::vector<std::string>& texts) {
    // Walks the same nesting as Holds, including under "not". A log text left out here would be
    // unwatched and count as zero, so {"not": {"log": "x"}} would hold even after such a line.
    if (!condition.is_object() || condition.size() != 1)
        return;
    const std::string& key = condition.begin().key();
    const json& argument = condition.begin().value();
    if (key == "log" && argument.is_string())
        texts.push_back(argument.get<std::string>());
    else if (key == "logCount" && argument.is_object() && argument.contains("text") && argument["text"].is_string())
        texts.push_back(argument["text"].get<std::string>());
    else if (key == "not")
        CollectLogTexts(argument, texts);
    else if ((key == "all" || key == "any") && argument.is_array())
        for (const json& part : argument)
            CollectLogTexts(part, texts);
}

/// Checks a condition's shape when the script is read, so a typo fails before the run.
std::string CheckCondition(const json& condition) {
    // This list has to match the branches of Holds: a kind added there but not here is refused
    // when the script is read.
    static const char* kKinds[] = {"taskCompleted", "taskRunning", "property", "field", "log", "logCount",
                                   "sceneLoaded",   "active",      "exists",   "not",   "all", "any"};
    if (!condition.is_object() || condition.size() != 1)
        return "a condition is an object with one key, such as {\"taskCompleted\": \"/Scenario/Step\"}";
    const std::string key = condition.begin().key();
    const json& argument = condition.begin().value();
    bool known = false;
    for (const char* kind : kKinds)
        known = known || key == kind;
    if (!known)
        return "unknown condition \"" + key + "\"";
    auto isText = [](const json& object, const char* name) { return object.contains(name) && object[name].is_string(); };
    if ((key == "taskCompleted" || key == "taskRunning" || key == "log" || key == "sceneLoaded" || key == "active" ||
         key == "exists") &&
        !argument.is_string())
        return "\"" + key + "\" takes a text";
    if ((key == "property" || key == "field") &&
        (!argument.is_object() || !isText(argument, "path") || !isText(argument, "name")))
        return "\"" + key + "\" takes {\"path\": text, \"name\": text, \"equals\": value}";
    if (key == "logCount") {
        if (!argument.is_object() || !isText(argument, "text"))
            return "\"logCount\" takes {\"text\": text, \"atLeast\": count}";
        if (argument.contains("atLeast")) {
            std::optional<std::int64_t> atLeast = JsonDocument::Integer(argument["atLeast"]);
            // The upper limit is that of an int because Holds narrows the value to one without
            // checking again.
            if (!atLeast || *atLeast < 0 || *atLeast > std::numeric_limits<int>::max())
                return "\"atLeast\" is a count from 0";
        }
    }
    if (key == "not")
        return CheckCondition(argument);
    if (key == "all" || key == "any") {
        if (!argument.is_array())
            return "\"" + key + "\" takes a list of conditions";
        // Stops at the first bad part and passes its message up unchanged, so the text names the
        // innermost condition at fault.
        for (const json& part : argument)
            if (std::string error = CheckCondition(part); !error.empty())
                return error;
    }
    return {};
}

/// What is wrong with the keys of a step of the kind: one it doesn't take (with the nearest one
/// it does), or nothing. A kind whose options aren't known takes any key.
std::string UnknownOption(const std::string& kind, const json& step) {
    // Works from the options of the one kind the step has. For {"expect": …, "mesage": "x"} the
    // options are "message" and "after", so "mesage" is reported with the list "message, after"
    // and, when NearestName finds one, a suggestion.
    std::vector<std::string> options;
    bool builtIn = std::find(std::begin(kBuiltInKinds), std::end(kBuiltInKinds), kind) != std::end(kBuiltInKinds);
    if (builtIn) {
        options = BuiltInOptions(kind);
    } else if (auto registered = RegisteredOptions().find(kind); registered != RegisteredOptions().end()) {
        options = registered->second;
    } else {
        return {};
    }
    // Every kind takes "after", because RunDue applies the delay before it looks at the kind.
    options.push_back("after");
    for (const auto& [key, ignored] : step.items()) {
        if (key == kind || std::find(options.begin(), options.end(), key) != options.end())
            continue;
        std::string known;
        for (const std::string& option : options)
            known += (known.empty() ? "" : ", ") + option;
        std::string nearest = NearestName(key, options);
        return "a " + kind + " step has no option \"" + key + "\"" +
               (nearest.empty() ? "" : " (did you mean \"" + nearest + "\"?)") + "; it takes " + known;
    }
    return {};
}

}  // namespace

// Registering a key again replaces its handler. A kind registered in this form has no recorded
// options, so its steps may carry whatever keys they like.
void PlayScript::RegisterStep(const std::string& key, StepHandler handler) { Handlers()[key] = std::move(handler); }

void PlayScript::RegisterLastingStep(const std::string& key, LastingStepHandler handler) {
    LastingHandlers()[key] = std::move(handler);
}

void PlayScript::RegisterStep(const std::string& key, StepHandler handler, std::vector<std::string> options) {
    RegisterStep(key, std::move(handler));
    // Recording the options is what turns on the check for mistyped keys when a script is read.
    RegisteredOptions()[key] = std::move(options);
}

void PlayScript::RegisterLastingStep(const std::string& key, LastingStepHandler handler,
                                     std::vector<std::string> options) {
    RegisterLastingStep(key, std::move(handler));
    RegisteredOptions()[key] = std::move(options);
}

std::string PlayScript::OptionProblem(const std::string& kind, const json& step) { return UnknownOption(kind, step); }

std::vector<PlayScript::StepKind> PlayScript::StepKinds() {
    std::vector<StepKind> kinds;
    for (const char* kind : kBuiltInKinds)
        kinds.push_back({kind, BuiltInOptions(kind), true});
    std::vector<std::string> registered;
    for (const auto& [key, handler] : Handlers())
        registered.push_back(key);
    for (const auto& [key, handler] : LastingHandlers())
        registered.push_back(key);
    // The two tables are each in order but were appended one after the other; sorting merges them
    // into one alphabetical list behind the built-in kinds.
    std::sort(registered.begin(), registered.end());
    for (const std::string& key : registered) {
        auto options = RegisteredOptions().find(key);
        // The last value tells whether the options are known, which separates a kind that takes
        // none from one registered without saying.
        kinds.push_back(options == RegisteredOptions().end() ? StepKind{key, {}, false} : StepKind{key, options->second, true});
    }
    return kinds;
}

// The leading :: picks the helper above; without it the function would call itself without end.
Node* PlayScript::FindNode(std::string_view path) { return ::FindNode(path); }

PlayScript::PlayScript() : _log(std::make_unique<LogWatch>()) {}

// The frame hook holds a pointer to this script, so it has to be gone before the script is.
PlayScript::~PlayScript() { Detach(); }

int PlayScript::StepCount() const { return static_cast<int>(_steps.size()); }

Result<std::shared_ptr<PlayScript>> PlayScript::Load(const std::filesystem::path& file) {
    Result<json> document = JsonDocument::ReadFile(file);
    if (!document) {
        // A file that isn't found gets a message that speaks of the play script; other errors,
        // such as bad JSON, pass through as they are.
        if (document.error().code == ErrorCode::NotFound)
            return Error{ErrorCode::NotFound, "the play script can't be read", file.string()};
        return document.error();
    }
    return FromDocument(*document, file.string());
}

Result<std::shared_ptr<PlayScript>> PlayScript::Parse(const std::string& text, const std::string& displayPath) {
    Result<json> document = JsonDocument::Parse(text, displayPath);
    if (!document)
        return document.error();
    return FromDocument(*document, displayPath);
}

Result<std::shared_ptr<PlayScript>> PlayScript::FromDocument(const json& document, const std::string& displayPath) {
    // Accepts both a bare list of steps and an object with the list under "steps"; a pointer
    // avoids copying the document.
    const json* steps = &document;
    if (document.is_object()) {
        if (!document.contains("steps"))
            return Error{ErrorCode::InvalidInput, "a play script is {\"steps\": [...]}", displayPath + " at /"};
        steps = &document["steps"];
    }
    if (!steps->is_array())
        return Error{ErrorCode::InvalidInput, "expected a list of steps", displayPath + " at /steps"};

    // Nothing is returned until all steps have passed, so one bad step refuses the script and none
    // of it runs.
    std::shared_ptr<PlayScript> script(new PlayScript());
    script->_displayPath = displayPath;
    for (std::size_t i = 0; i < steps->size(); ++i) {
        const json& value = (*steps)[i];
        // The pointer counts from 0 as JSON pointers do; "step N" counts from 1, as the run's
        // messages do, so both name the same step.
        const std::string pointer = "/steps/" + std::to_string(i);
        const std::string number = " (step " + std::to_string(i + 1) + ")";
        std::string where = displayPath + " at " + pointer + number;
        if (!value.is_object())
            return Error{ErrorCode::InvalidInput, "a step is an object, such as {\"call\": path, \"op\": name}", where};
        auto step = std::make_unique<Step>();
        step->index = static_cast<int>(i);
        step->value = value;
        // Exactly one key must name a kind, and all keys are looked at to find a second. An option
        // therefore can't share its name with a kind: registering a kind called "hold" would make
        // every touch step with "hold" be refused as doing two things.
        for (const auto& [key, ignored] : value.items()) {
            bool builtIn = false;
            for (const char* kind : kBuiltInKinds)
                builtIn = builtIn || key == kind;
            if (builtIn || Handlers().contains(key) || LastingHandlers().contains(key)) {
                if (!step->kind.empty())
                    return Error{ErrorCode::InvalidInput,
                                 "a step does one thing; it has both \"" + step->kind + "\" and \"" + key + "\"", where};
                step->kind = key;
            }
        }
        if (step->kind.empty())
            return Error{ErrorCode::InvalidInput, "the step has no known kind (" + value.dump() + ")", where};
        if (std::string unknown = UnknownOption(step->kind, value); !unknown.empty())
            return Error{ErrorCode::InvalidInput, unknown, where};
        // Checked by key, whatever the kind, so a registered kind that takes "timeout" is held to
        // the same range, 0 to 31536000 seconds.
        for (const char* key : {"after", "timeout", "wait"}) {
            if (!value.contains(key))
                continue;
            std::optional<double> seconds = JsonDocument::Number(value[key]);
            if (!seconds || *seconds < 0 || *seconds > kMaxSeconds)
                return Error{ErrorCode::InvalidInput,
                             "\"" + std::string(key) + "\" is a number of seconds from 0 to " +
                                 std::to_string(static_cast<long long>(kMaxSeconds)),
                             where};
            // The nested choice yields the field itself, not its value, so the assignment writes
            // to whichever of the three the key names.
            std::string_view name = key;
            (name == "after" ? step->after : name == "timeout" ? step->timeout : step->wait) = *seconds;
        }
        if (step->kind == "loadScene") {
            const json& scene = value["loadScene"];
            std::optional<std::int64_t> index = JsonDocument::Integer(scene);
            // An index is limited to the range of an int because RunStep narrows it to one when
            // the step runs.
            if (!scene.is_string() && (!index || *index < 0 || *index > std::numeric_limits<int>::max()))
                return Error{ErrorCode::InvalidInput, "\"loadScene\" takes a scene's name or its index from 0", where};
        }
        // RunStep later reads these as texts without checking, and the JSON library throws when
        // the type is wrong. Refusing the step here turns that into an error with the step's place
        // in the script.
        for (const char* key : {"call", "set", "click", "op", "field", "message"})
            if (value.contains(key) && !value[key].is_string())
                return Error{ErrorCode::InvalidInput, "\"" + std::string(key) + "\" takes a text", where};
        if (value.contains("args") && !value["args"].is_array())
            return Error{ErrorCode::InvalidInput, "\"args\" is a list", where};
        if (step->kind == "type" && (!value["type"].is_object() || !value["type"].contains("path") ||
                                     !value["type"].contains("text") || !value["type"]["path"].is_string() ||
                                     !value["type"]["text"].is_string()))
            return Error{ErrorCode::InvalidInput, "a type step is {\"type\": {\"path\": field, \"text\": text}}", where};
        if ((step->kind == "call" && !value.contains("op")) || (step->kind == "set" && !value.contains("field")))
            return Error{ErrorCode::InvalidInput,
                         step->kind == "call" ? "a call step needs \"op\": the operation" : "a set step needs \"field\"",
                         where};
        if (step->kind == "waitUntil" || step->kind == "expect") {
            if (std::string error = CheckCondition(value[step->kind]); !error.empty())
                return Error{ErrorCode::InvalidInput, error, displayPath + " at " + pointer + "/" + step->kind + number};
            std::vector<std::string> texts;
            // Watching begins while the script is read, so lines logged before the step's turn, or
            // before the script is attached, are counted too.
            CollectLogTexts(value[step->kind], texts);
            for (const std::string& text : texts)
                script->_log->Watch(text);
        }
        step->namesSettings = NamesSettings(value);
        script->_steps.push_back(std::move(step));
    }
    return script;
}

// Detaching first keeps a script from being hooked twice and running its steps twice a frame. The
// position isn't reset, so a script attached again goes on with the step it had reached.
void PlayScript::Attach(Host& host) {
    Detach();
    _host = &host;
    // Has to come before the first frame, so that lines containing the filled-in texts are counted
    // from the start of the run.
    _log->Refresh();
    _hookId = host.AddFrameHook(FramePhase::Input, [this] { RunDue(); });
}

void PlayScript::Detach() {
    // The stored pointer is compared with the current host before it is used, since the script may
    // outlive the host it was attached to.
    if (_host && Host::TryCurrent() == _host)
        _host->RemoveFrameHook(_hookId);
    _host = nullptr;
}

void PlayScript::Fail(const Step& step, const std::string& message) {
    _failure = "step " + std::to_string(step.index + 1) + " (" + step.kind + ") of " + _displayPath + ": " + message;
    Debug::LogError("Play script failed: " + *_failure);
    // Stops the loop in RunDue, so the steps after the failed one don't run.
    _finished = true;
}

void PlayScript::RunDue() {
    // Steps that finish at once follow each other within one frame: three "log" steps without
    // delays all run in the first. The loop is left early when a delay isn't over or a step needs
    // another frame.
    while (!_finished && _next < static_cast<int>(_steps.size())) {
        Step& step = *_steps[static_cast<std::size_t>(_next)];
        double now = Time::timeAsDouble();
        // A negative start marks a step that hasn't had its turn yet. The time is taken once, so
        // later frames measure from the same moment.
        if (_stepStartedAt < 0)
            _stepStartedAt = now;
        // The small allowance makes up for rounding in summed frame times. Six frames of 1/60 s
        // can add up to slightly less than 0.1, and without it a delay of 0.1 would then last a
        // seventh frame.
        if (now - _stepStartedAt + 1e-9 < step.after)
            return;
        if (!_announced && _observer) {
            // As written: settings ("${…}") stay unfilled, so no secret reaches the observer.
            _observer(step.index + 1, step.kind, step.value);
        }
        // A step that waits is run again in later frames; this keeps the observer from hearing of
        // it more than once.
        _announced = true;
        if (!RunStep(step))
            return;
        ++_next;
        // The next step starts its clock in this same pass of the loop, so no frame is lost
        // between two steps.
        _stepStartedAt = -1.0;
        _announced = false;
    }
    _finished = true;
}

namespace {

/// Fills "${name}" settings into the texts of a copy of the step, in place.
void Expand(json& value) {
    // Only values are filled in; the keys of an object stay as written, so settings can't change
    // which kind or options a step has.
    if (value.is_string()) {
        std::string& text = value.get_ref<std::string&>();
        if (text.find("${") != std::string::npos)
            text = Application::ExpandSettings(text);
        return;
    }
    if (value.is_array() || value.is_object())
        for (json& item : value)
            Expand(item);
}

}  // namespace

// Carries out "call", "set", "click" and "type", which all act on one object. The object is looked
// up now rather than when the script was read, because earlier steps may have loaded another scene
// or changed the nodes.
void PlayScript::RunObjectStep(const Step& step, const json& value) {
    const json& pathValue = step.kind == "type" && value["type"].is_object() ? value["type"]["path"] : value[step.kind];
    std::string path = pathValue.is_string() ? pathValue.get<std::string>() : "";
    Result<Object*> found = FindObject(path);
    if (!found) {
        Fail(step, found.error().message);
        return;
    }
    Object* target = *found;
    if (step.kind == "set") {
        // Fields are written as JSON text, the counterpart of how FieldHolds reads them. A step
        // without "value" writes null.
        Error set = SceneFile::SetField(*target, value["field"].get<std::string>(), value.value("value", json()).dump());
        if (set)
            Fail(step, set.message);
        return;
    }
    std::string operation;
    std::vector<Variant> arguments;
    // A click and a typed text are ordinary operations under fixed names: "Click" with no argument
    // and "Type" with the text as its one argument. A component supports these steps by having
    // such an operation.
    if (step.kind == "click") {
        operation = "Click";
    } else if (step.kind == "type") {
        operation = "Type";
        arguments.push_back(value["type"].value("text", std::string()));
    } else {
        operation = value["op"].get<std::string>();
        if (value.contains("args")) {
            if (!value["args"].is_array()) {
                Fail(step, "\"args\" is a list");
                return;
            }
            for (const json& argument : value["args"]) {
                Result<Variant> read = ToVariant(argument);
                if (!read) {
                    Fail(step, read.error().message);
                    return;
                }
                arguments.push_back(std::move(*read));
            }
        }
    }
    const int arity = static_cast<int>(arguments.size());
    // Asked separately because WithOperation falls back to the object itself when nothing matches;
    // here the failure can name the operation and the number of arguments that were looked for.
    if (!ObjectOrComponentWith(*target, [&](const TypeInfo& type) { return type.FindMethod(operation, arity) != nullptr; })) {
        Fail(step, TypeReference::MissingOperation(*target, path, operation, arity));
        return;
    }
    target = WithOperation(*target, operation, arity);
    if (!InvokeOperation(*target, operation, arguments))
        Fail(step, "the operation " + operation + " couldn't be called on \"" + path + "\"");
}

// Returns true when the step is over, whether it succeeded or failed, and false to be called again
// next frame. A failure is told through Fail, not through the result.
bool PlayScript::RunStep(Step& step) {
    // Only a step that names settings is copied (once per run of it) to fill them in.
    json expanded;
    if (step.namesSettings) {
        expanded = step.value;
        Expand(expanded);
    }
    const json& value = step.namesSettings ? expanded : step.value;
    // Time since the delay ended. A step that got its turn at 2.0 with "after" 0.5 has an elapsed
    // time of 0.5 at 3.0, so a wait of 0.5 is then over.
    double elapsed = Time::timeAsDouble() - _stepStartedAt - step.after;
    if (step.kind == "wait")
        return elapsed + 1e-9 >= step.wait;
    if (step.kind == "log") {
        Debug::Log(value["log"].is_string() ? value["log"].get<std::string>() : value["log"].dump());
        return true;
    }
    if (step.kind == "quit") {
        Application::Quit();
        return true;
    }
    if (step.kind == "loadScene") {
        if (value["loadScene"].is_number_integer())
            SceneManager::LoadScene(static_cast<int>(*JsonDocument::Integer(value["loadScene"])));
        else
            SceneManager::LoadScene(value["loadScene"].get<std::string>());
        return true;
    }
    if (step.kind == "call" || step.kind == "set" || step.kind == "click" || step.kind == "type") {
        RunObjectStep(step, value);
        return true;
    }
    if (step.kind == "waitUntil") {
        std::string detail;
        // The condition is tried before the time-out, so one that comes true in the last possible
        // frame still succeeds, and a time-out of 0 allows a single try.
        if (Holds(value["waitUntil"], *_log, detail))
            return true;
        if (elapsed + 1e-9 >= step.timeout)
            Fail(step, "timed out after " + json(step.timeout).dump() + " s: " +
                           (value.contains("message") ? value["message"].get<std::string>() + " (" + detail + ")" : detail));
        // RunDue calls this only while the script isn't finished, so the flag is true here just
        // when the time-out above has failed the step; otherwise the step waits on.
        return _finished;
    }
    if (step.kind == "expect") {
        std::string detail;
        // Unlike "waitUntil", an expectation gets one try, in the frame where its turn comes.
        if (!Holds(value["expect"], *_log, detail))
            Fail(step, value.value("message", std::string("expectation failed")) + " (" + detail + ")");
        return true;
    }
    // One-shot handlers are looked up before lasting ones, so a key registered in both tables runs
    // as a one-shot step.
    auto handler = Handlers().find(step.kind);
    if (handler != Handlers().end()) {
        // A step kind of another library reads its own values; one it reads with the wrong
        // type fails the run instead of ending the program.
        try {
            if (Error failed = handler->second(value))
                Fail(step, failed.message);
        } catch (const json::exception& e) {
            Fail(step, std::string("a value of the step has the wrong type (") + e.what() + ")");
        }
        return true;
    }
    auto lasting = LastingHandlers().find(step.kind);
    if (lasting != LastingHandlers().end()) {
        bool done = false;
        // The start time is taken at the first call, after the step's delay, so the handler sees
        // frame 0 with 0 seconds elapsed.
        if (step.frame == 0)
            step.lastingStart = Time::timeAsDouble();
        // The count goes up after being read: the handler gets 0, 1, 2 and so on, one per frame.
        // At 60 frames a second of simulated time, frame 3 comes with about 0.05 s elapsed.
        Progress progress{step.frame++, Time::timeAsDouble() - step.lastingStart};
        if (Error failed = lasting->second(value, progress, done)) {
            Fail(step, failed.message);
            return true;
        }
        // The handler decides when it has finished; until it sets `done`, the script stays on this
        // step.
        return done;
    }
    Fail(step, "unknown step");
    return true;
}
