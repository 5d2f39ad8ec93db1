/*
 * Keeps one process-wide block of application state behind free functions: quit flag, folders,
 * settings, permissions and opened links. Named settings underlie several of the others: a lookup
 * tries the stored values, then the environment, and the deny list, number settings and text
 * expansion all go through it. Links are checked by scheme before they are recorded and passed to
 * a separate opener process. No lock guards the state, so callers must not use it from several
 * threads at once; the one thread started here touches only a child's process id.
 */
#include "Platform/Services/Application.h"

#include "Platform/Log/Debug.h"

#include <charconv>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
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
    // The transparent comparison lets a string_view be looked up without building a string.
    std::set<std::string, std::less<>> permissions;
    std::vector<std::string> permissionRequests;
    std::map<std::string, std::string, std::less<>> settings;
};

ApplicationState& State() {
    static ApplicationState state;
    return state;
}

std::filesystem::path DefaultDataPath() {
    // The first variable that is set wins. This one is used as it stands, while the others get a
    // subfolder: HOME=/home/a gives /home/a/.local/share/vontra.
    if (const char* configured = std::getenv("VONTRA_DATA_DIR"))
        return configured;
    if (const char* home = std::getenv("XDG_DATA_HOME"))
        return std::filesystem::path(home) / "vontra";
    if (const char* home = std::getenv("HOME"))
        return std::filesystem::path(home) / ".local/share/vontra";
    return std::filesystem::temp_directory_path() / "vontra";
}

/// The scheme of a link, in lower case ("https"); empty when it has none (a scheme starts with
/// a letter, so a link is never read by the opener as one of its options).
std::string SchemeOf(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return {};
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

bool HasDesktop() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no session.
    return (x11 && *x11) || (wayland && *wayland);
}

/// Starts the desktop's opener on the link, with the link as its one argument (no shell reads
/// it); the child is reaped in the background. False when there is no opener to start.
bool HandToDesktop(const std::string& url) {
    if (!HasDesktop())
        return false;
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    // Success means only that the child was started; its exit status is never looked at. The child
    // inherits the environment, through which it finds the display.
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    // waitpid blocks until the opener ends, so it runs off the calling thread; without it the
    // finished child would stay a zombie. The id is captured by value because this function
    // returns first.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

bool Denied(std::string_view permission) {
    const std::string denied = Application::Setting("permissions.denied");
    std::size_t start = 0;
    // With "a, b" (size 4) the parts are "a" and " b", trimmed to "b"; start then becomes 5 and
    // the loop ends. An unset list yields one empty name, which matches no non-empty permission.
    while (start <= denied.size()) {
        std::size_t comma = denied.find(',', start);
        if (comma == std::string::npos)
            comma = denied.size();
        std::string_view name = std::string_view(denied).substr(start, comma - start);
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        if (name == permission)
            return true;
        start = comma + 1;
    }
    return false;
}

}  // namespace

namespace Application {

void Quit() { State().quitRequested = true; }
bool IsQuitRequested() { return State().quitRequested; }
void ClearQuitRequest() { State().quitRequested = false; }

bool OpenURL(std::string_view url) {
    // Every link goes to the platform's opener (browser, mail, phone, a registered application)
    // but those that would open the device's files or run code in a browser.
    const std::string scheme = SchemeOf(url);
    if (scheme.empty() || scheme == "file" || scheme == "javascript" || scheme == "data") {
        Debug::LogWarning("Refused to open a link " +
                          std::string(scheme.empty() ? "without a scheme" : "of the scheme \"" + scheme + "\"") + ": " +
                          std::string(url));
        return false;
    }
    // Recorded before the hand-over, so the list and the true result mean the link was accepted,
    // even when no opener could be started. Refused links are not recorded.
    State().openedUrls.emplace_back(url);
    const bool handed = HandToDesktop(std::string(url));
    Debug::Log("Open link " + std::string(url) + (handed ? "" : " (no desktop opener)"));
    return true;
}
const std::vector<std::string>& OpenedUrls() { return State().openedUrls; }

// Assigns into the same object, so a reference from OpenedUrls stays valid and sees an empty list,
// but references to its elements do not survive.
void ResetState() { State() = ApplicationState{}; }

bool isEditor() { return State().editor; }
void SetEditorMode(bool editor) { State().editor = editor; }

const std::filesystem::path& persistentDataPath() {
    ApplicationState& state = State();
    // The default is worked out once and kept; later changes to the environment count only after a
    // reset or after an empty path is set.
    if (state.persistentDataPath.empty())
        state.persistentDataPath = DefaultDataPath();
    // The folder is created again on each call if it has gone. A failure is dropped here, so the
    // caller meets it when using the folder.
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
    // A stored value wins even when it is empty, so storing "" hides the environment variable.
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
    // The whole text must be digits: "12x" stops early at the x, "-5" has no valid start for an
    // unsigned number, and a number too large reports an error; each gives the fallback.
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
        // An unclosed "${" gets an empty name and so counts as invalid.
        std::string_view name = close == std::string_view::npos ? std::string_view{} : text.substr(open + 2, close - open - 2);
        bool valid = !name.empty();
        for (char c : name)
            valid = valid && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.');
        out.append(text.substr(i, open - i));
        if (valid) {
            // The inserted value is not scanned again, so a setting that contains "${" cannot
            // cause endless expansion. An unset name expands to nothing.
            out += Setting(name);
            i = close + 1;
        } else {
            // Only the two opening characters are copied, so a valid name further on is still
            // found: with b set to 1, "${a ${b}" becomes "${a 1".
            out += "${";
            i = open + 2;
        }
    }
    out.append(text.substr(std::min(i, text.size())));
    return out;
}

bool HasUserAuthorization(std::string_view permission) { return State().permissions.contains(permission); }
void RequestUserPermission(std::string_view permission) {
    State().permissionRequests.emplace_back(permission);
    // The deny list is read at each request, and a denial takes nothing away: a permission granted
    // earlier stays granted.
    if (!Denied(permission))
        State().permissions.emplace(permission);
}

const std::vector<std::string>& PermissionRequests() { return State().permissionRequests; }

}  // namespace Application
