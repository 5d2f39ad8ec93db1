#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace LmsTest {

/// The browser and its driver: the files named by VONTRA_CHROMIUM and VONTRA_CHROMEDRIVER, else
/// "chromium" and "chromedriver" found on PATH. Empty where not found.
struct BrowserPrograms {
    std::string browser;
    std::string driver;

    static BrowserPrograms Find();
    bool found() const { return !browser.empty() && !driver.empty(); }
};

/// Headless Chromium driven by ChromeDriver through the WebDriver protocol (JSON over HTTP on
/// loopback). The constructor starts the driver on a port the system chooses, read from its
/// output, and opens a session with a fresh profile under `workFolder`; the destructor ends
/// the session, which closes the browser, and stops the driver. Each operation waits for its
/// answer; the waits poll until a deadline. On a failure `error()` says what went wrong.
/// HTTPS servers are trusted only with the certificate in the PEM file `trustedCertificate`
/// (a self-signed one, whatever names it holds).
class HeadlessBrowser {
public:
    static constexpr std::chrono::seconds kPatience{30};

    HeadlessBrowser(const BrowserPrograms& programs, const std::filesystem::path& workFolder,
                    const std::string& trustedCertificate = "", int width = 1000, int height = 1000);
    ~HeadlessBrowser();
    HeadlessBrowser(const HeadlessBrowser&) = delete;
    HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

    /// True while the session is open and no operation has failed.
    bool ok() const { return !_session.empty() && _error.empty(); }
    const std::string& error() const { return _error; }
    /// Forgets the last failure, for a caller that tries again.
    void ClearError() { _error.clear(); }

    /// Loads the page and waits until it has loaded.
    bool Navigate(const std::string& url);
    std::string CurrentUrl();
    /// The id of the first element matching the CSS selector once one is there; empty when
    /// none appeared within `patience`.
    std::string WaitForElement(std::string_view css, std::chrono::milliseconds patience = kPatience);
    /// The number of elements matching the CSS selector now.
    int CountElements(std::string_view css);
    /// Types into the element (a form field).
    bool Type(const std::string& element, std::string_view text);
    /// Empties the element (a form field).
    bool Clear(const std::string& element);
    bool Click(const std::string& element);
    /// Waits until the page and all its pictures have loaded.
    bool WaitUntilLoaded(std::chrono::milliseconds patience = kPatience);
    /// Waits until the JavaScript expression `condition` is true in the page.
    bool WaitUntil(std::string_view condition, std::chrono::milliseconds patience = kPatience);
    /// The visible part of the page as PNG bytes; empty on failure.
    std::string Screenshot();

private:
    /// Sends one command and returns its answer's "value"; none (and `error()` set) when the
    /// driver can't be reached or answers with an error.
    std::optional<nlohmann::json> Command(std::string_view method, const std::string& path,
                                          const nlohmann::json& body = nullptr);
    std::optional<nlohmann::json> SessionCommand(std::string_view method, const std::string& path,
                                                 const nlohmann::json& body = nullptr);
    bool Fail(std::string what);
    bool StartDriver(const BrowserPrograms& programs, const std::filesystem::path& log);
    void StopDriver();

    pid_t _driver = -1;
    int _port = 0;
    std::string _session;
    std::string _error;
};

}  // namespace LmsTest
