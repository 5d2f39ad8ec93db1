#include "Platform/Services/Application.h"

#include <charconv>
#include <cstdlib>
#include <cctype>
#include <map>
#include <set>
#include <system_error>

namespace {

struct ApplicationState {
    bool quitRequested = false;
    bool editor = false;
    std::vector<std::string> openedUrls;
    std::filesystem::path persistentDataPath;
    std::filesystem::path streamingAssetsPath;
    bool streamingAssetsReadOnly = false;
    std::set<std::string, std::less<>> permissions;
    std::map<std::string, std::string, std::less<>> settings;
};

ApplicationState& State() {
    static ApplicationState state;
    return state;
}

std::filesystem::path DefaultDataPath() {
    if (const char* configured = std::getenv("VONTRA_DATA_DIR"))
        return configured;
    if (const char* home = std::getenv("XDG_DATA_HOME"))
        return std::filesystem::path(home) / "vontra";
    if (const char* home = std::getenv("HOME"))
        return std::filesystem::path(home) / ".local/share/vontra";
    return std::filesystem::temp_directory_path() / "vontra";
}

}  // namespace

namespace Application {

void Quit() { State().quitRequested = true; }
bool IsQuitRequested() { return State().quitRequested; }
void ClearQuitRequest() { State().quitRequested = false; }

void OpenURL(std::string_view url) { State().openedUrls.emplace_back(url); }
const std::vector<std::string>& OpenedUrls() { return State().openedUrls; }

bool isEditor() { return State().editor; }
void SetEditorMode(bool editor) { State().editor = editor; }

const std::filesystem::path& persistentDataPath() {
    ApplicationState& state = State();
    if (state.persistentDataPath.empty())
        state.persistentDataPath = DefaultDataPath();
    std::error_code ignored;
    std::filesystem::create_directories(state.persistentDataPath, ignored);
    return state.persistentDataPath;
}

void SetPersistentDataPath(std::filesystem::path path) { State().persistentDataPath = std::move(path); }

const std::filesystem::path& streamingAssetsPath() { return State().streamingAssetsPath; }
void SetStreamingAssetsPath(std::filesystem::path path) { State().streamingAssetsPath = std::move(path); }
bool isStreamingAssetsReadOnly() { return State().streamingAssetsReadOnly; }
void SetStreamingAssetsReadOnly(bool readOnly) { State().streamingAssetsReadOnly = readOnly; }

std::string Setting(std::string_view name) {
    auto& settings = State().settings;
    if (auto it = settings.find(name); it != settings.end())
        return it->second;
    std::string variable = "VONTRA_";
    for (char c : name)
        variable += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const char* value = std::getenv(variable.c_str());
    return value ? value : "";
}

void SetSetting(std::string_view name, std::string value) { State().settings[std::string(name)] = std::move(value); }

std::uint64_t CountSetting(std::string_view name, std::uint64_t fallback) {
    std::string text = Setting(name);
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value == 0)
        return fallback;
    return value;
}

std::string ExpandSettings(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t open = text.find("${", i);
        if (open == std::string_view::npos)
            break;
        std::size_t close = text.find('}', open + 2);
        std::string_view name = close == std::string_view::npos ? std::string_view{} : text.substr(open + 2, close - open - 2);
        bool valid = !name.empty();
        for (char c : name)
            valid = valid && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.');
        out.append(text.substr(i, open - i));
        if (valid) {
            out += Setting(name);
            i = close + 1;
        } else {
            out += "${";
            i = open + 2;
        }
    }
    out.append(text.substr(std::min(i, text.size())));
    return out;
}

bool HasUserAuthorization(std::string_view permission) { return State().permissions.contains(permission); }
void RequestUserPermission(std::string_view permission) { State().permissions.emplace(permission); }

}  // namespace Application
