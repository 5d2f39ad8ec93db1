/*
 * Provides a running Moodle site to the tests, and the calls they make on it. The environment's
 * SetUp starts a site with a script, or takes one already running, reads its site.json and
 * publishes a single shared MoodleSite; until then Get returns null. The site is reached in three
 * ways: by web requests through the test client, by PHP scripts run in its folder, and by a small
 * browser session that fills in forms. TearDown stops and deletes only a site that SetUp made
 * itself.
 */
#include "Lms/Moodle/MoodleSite.h"

#include "Lms/LmsTestClient.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <sys/wait.h>

namespace LmsTest {

namespace {

// When SetUp returns, one of these three is set: the site, the reason for skipping, or the reason
// for failing.
std::unique_ptr<MoodleSite> g_site;
std::string g_skipped;
std::string g_failure;
std::filesystem::path g_folder;

// Without the setting, the tests must be run from the root of the source tree.
std::filesystem::path SourceDir() {
    const char* source = std::getenv("VONTRA_SOURCE_DIR");
    return source ? std::filesystem::path(source) : std::filesystem::current_path();
}

std::filesystem::path Script() { return SourceDir() / "moodle" / "site" / "moodle-site"; }

/// Single quotes for the shell.
std::string Quote(const std::string& text) {
    // Between single quotes the shell takes everything literally except the quote itself, so each
    // one is closed, escaped and reopened: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A file that can't be opened reads as "", which the callers here take as no version or as
// unreadable JSON.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string LastLine(std::string text) {
    // Line ends at the end go first, or the last line would be the empty text after them: "a\nb\n"
    // gives "b".
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::size_t newline = text.rfind('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

long VersionIn(const std::string& versionFile) {
    std::smatch match;
    static const std::regex kVersion(R"(\$plugin->version\s*=\s*(\d+))");
    // "$plugin->version = 42;" gives 42; a text without such a line gives 0.
    return std::regex_search(versionFile, match, kVersion) ? std::stol(match[1]) : 0;
}

}  // namespace

CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    // The command goes through the shell, with standard error joined to the output so that a
    // failure's message is kept.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    std::size_t read;
    // Read to the end before pclose, so the command can't block on a full pipe while it's being
    // waited for.
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, read);
    int status = ::pclose(pipe);
    // A command ended by a signal has no exit status and gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

const MoodleSite* MoodleSite::Get() { return g_site.get(); }
const std::string& MoodleSite::Skipped() { return g_skipped; }
const std::string& MoodleSite::Failure() { return g_failure; }

CommandResult MoodleSite::Php(const std::string& arguments) const {
    // `arguments` reaches the shell as it is, so callers quote their paths. The leading ":" in
    // PHP_INI_SCAN_DIR keeps PHP's own configuration folder and adds the site's. The cd lets
    // callers name Moodle's scripts relative to its root, as "admin/cli/upgrade.php".
    return RunCommand("cd " + Quote((dir / "www").string()) + " && PHP_INI_SCAN_DIR=" + Quote(":" + (dir / "php").string()) +
                      " php " + arguments);
}

std::string MoodleSite::Token(const std::string& user) const {
    static std::mutex lock;
    static std::map<std::string, std::string> tokens;
    // Held during the request too, so two threads that want the same user's token cause one login.
    std::lock_guard<std::mutex> guard(lock);
    if (auto known = tokens.find(user); known != tokens.end())
        return known->second;
    // `user` must be one of the site's users; at() throws for any other.
    HttpAnswer answer = PostForm(port, "/login/token.php",
                                 {{"username", user}, {"password", users.at(user).password}, {"service", "moodle_mobile_app"}});
    std::string token = answer.Json().is_object() ? answer.Json().value("token", "") : "";
    // A failure isn't remembered, so the next call asks again.
    if (token.empty())
        ADD_FAILURE() << "no token for " << user << ": " << answer.body;
    else
        tokens[user] = token;
    return token;
}

std::string MoodleSite::BundleBytes() const { return ReadFile(dir / "scenario.zip"); }

std::string MoodleSite::BundleRefusal(const std::filesystem::path& file) const {
    CommandResult result =
        Php(Quote((SourceDir() / "moodle" / "site" / "check-bundle.php").string()) + " " + Quote(file.string()));
    // The script's verdict is its last line; anything PHP printed before it is dropped.
    return LastLine(result.output);
}

double MoodleSite::Grade(const std::string& token, const std::string& user) const {
    HttpAnswer answer = Call(port, "gradereport_user_get_grade_items",
                             {{"courseid", std::to_string(courseId)}, {"userid", std::to_string(users.at(user).id)}}, token);
    nlohmann::json body = nlohmann::json::parse(answer.body, nullptr, false);
    // -1 stands for an unreadable answer, a missing activity and one not graded yet, so none of
    // these looks like a grade of 0.
    if (!body.is_object() || !body.contains("usergrades"))
        return -1;
    for (const auto& item : body["usergrades"][0]["gradeitems"]) {
        // The default is a JSON null because some items, such as a course total, have a null
        // module, and reading that as a string would throw. The instance is read only once the
        // module has matched.
        if (item.value("itemmodule", nlohmann::json()) == "tamberol" && item.value("iteminstance", 0L) == scoId)
            return item["graderaw"].is_number() ? item["graderaw"].get<double>() : -1;
    }
    return -1;
}

namespace {

/// The first group of `pattern` in `text`; empty when it doesn't match.
std::string Match(const std::string& text, const std::string& pattern) {
    std::smatch match;
    // `pattern` must contain a group, whose text is the result.
    return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : std::string();
}

/// A browser's session on the site: the session cookie kept from answer to answer.
class BrowserSession {
public:
    BrowserSession(int port, const std::string& certificate) : _client("https://127.0.0.1:" + std::to_string(port)) {
        _client.set_ca_cert_path(certificate.c_str());
        _client.enable_server_certificate_verification(true);
    }
    httplib::Result Get(const std::string& path) { return Keep(_client.Get(path, Headers())); }
    httplib::Result Post(const std::string& path, const httplib::Params& form) {
        return Keep(_client.Post(path, Headers(), form));
    }
    httplib::Result Post(const std::string& path, const httplib::MultipartFormDataItems& form) {
        return Keep(_client.Post(path, Headers(), form));
    }

private:
    httplib::Headers Headers() const {
        // No Cookie header goes out until an answer has set one.
        return _cookie.empty() ? httplib::Headers{} : httplib::Headers{{"Cookie", _cookie}};
    }
    httplib::Result Keep(httplib::Result result) {
        if (result) {
            for (const auto& [name, value] : result->headers)
                if (name == "Set-Cookie" && value.rfind("MoodleSession=", 0) == 0)
                    _cookie = value.substr(0, value.find(';'));
        }
        return result;
    }
    httplib::Client _client;
    std::string _cookie;
};

}  // namespace

std::string MoodleSite::AddActivityWithBundle(const std::string& teacher, const std::string& bundle) const {
    BrowserSession browser(port, certificate);
    // The login page comes first because it gives both the session cookie and the token that the
    // login must send back.
    auto login = browser.Get("/login/index.php");
    std::string loginToken = login ? Match(login->body, R"re(name="logintoken" value="([^"]+)")re") : "";
    if (loginToken.empty())
        return "no login form";
    // The login's answer isn't examined; the checks on the activity form below stand in for it.
    browser.Post("/login/index.php",
                 httplib::Params{{"username", teacher}, {"password", users.at(teacher).password}, {"logintoken", loginToken}});
    auto form = browser.Get("/course/modedit.php?add=tamberol&type=&course=" + std::to_string(courseId) +
                            "&section=1&return=0");
    if (!form || form->status != 200)
        return "no activity form";
    const std::string& page = form->body;
    // The draft area's number ties the steps together: the file is uploaded into it as "itemid",
    // and the form then names it as "bundle".
    std::string draft = Match(page, R"re(<input value="([0-9]+)" name="bundle")re");
    // Moodle's token for this session, which both posts below must carry.
    std::string sesskey = Match(page, R"re("sesskey":"([^"]+)")re");
    std::string intro = Match(page, R"re(name="introeditor\[itemid\]" value="([0-9]+)")re");
    std::string module = Match(page, R"re(<input name="module" type="hidden" value="([0-9]+)")re");
    std::string repository = Match(page, R"re("id":"([0-9]+)","name":"Upload a file","type":"upload")re");
    std::string context = Match(page, R"re("contextid":([0-9]+))re");
    if (draft.empty() || sesskey.empty() || intro.empty() || module.empty() || repository.empty())
        return "the activity form lacks its fields";
    // The file manager's upload into the form's draft area.
    auto upload = browser.Post("/repository/repository_ajax.php?action=upload",
                               httplib::MultipartFormDataItems{{"repo_upload_file", bundle, "scenario.zip", "application/zip"},
                                                               {"sesskey", sesskey, "", ""},
                                                               {"repo_id", repository, "", ""},
                                                               {"itemid", draft, "", ""},
                                                               {"ctx_id", context, "", ""},
                                                               {"savepath", "/", "", ""},
                                                               {"title", "scenario.zip", "", ""}});
    // Judged by the body: an accepted upload names its "file", and anything else is returned as
    // the reason.
    if (!upload || upload->body.find("\"file\"") == std::string::npos)
        return "the upload failed: " + (upload ? upload->body : std::string("no answer"));
    // No page script runs here, so the hidden fields a browser would send by itself are written
    // out. The zeros for instance and course module mean a new activity.
    auto sent = browser.Post("/course/modedit.php",
                             httplib::Params{{"course", std::to_string(courseId)}, {"section", "1"}, {"add", "tamberol"},
                                             {"modulename", "tamberol"}, {"module", module}, {"instance", "0"},
                                             {"coursemodule", "0"}, {"return", "0"}, {"sr", "0"}, {"sesskey", sesskey},
                                             {"_qf__mod_tamberol_mod_form", "1"}, {"name", "Uploaded scenario"},
                                             {"introeditor[text]", ""}, {"introeditor[format]", "1"},
                                             {"introeditor[itemid]", intro}, {"bundle", draft}, {"grade", "100"},
                                             {"grademethod", "1"}, {"visible", "1"}, {"cmidnumber", ""},
                                             {"availabilityconditionsjson", ""}, {"submitbutton2", "Save"}});
    if (!sent)
        return "the form got no answer";
    // A saved form answers with a redirect, a rejected one with the form page again. The client
    // doesn't follow redirects unless told to, so the 303 is visible here.
    if (sent->status == 303)
        return "added";
    // The pattern leaves out white space on both sides: the group must end in a character that is
    // neither "<" nor a space, so "> Bad file <" gives "Bad file".
    std::string error = Match(sent->body, R"re(id="id_error_bundle"[^>]*>\s*([^<]*[^<\s]))re");
    return error.empty() ? "the form answered " + std::to_string(sent->status) + " without an error on the bundle" : error;
}

std::string MoodleSite::Privacy(const std::string& user, const std::string& action) const {
    // `action` isn't quoted, so it can hold several words for the script.
    CommandResult result = Php(Quote((SourceDir() / "moodle" / "site" / "privacy.php").string()) +
                               " --user=" + std::to_string(users.at(user).id) + " " + action);
    return LastLine(result.output);
}

long MoodleSite::SourceVersion() const {
    return VersionIn(ReadFile(SourceDir() / "moodle" / "mod" / "tamberol" / "version.php"));
}

long MoodleSite::InstalledVersion() const {
    // Asks the site for the version it has recorded as installed, which can differ from the number
    // in the source tree.
    CommandResult result = Php("admin/cli/cfg.php --component=mod_tamberol --name=version");
    try {
        // stol throws on output that isn't a number; this and a failed command both give 0.
        return result.status == 0 ? std::stol(LastLine(result.output)) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// Moodle upgrades a plug-in when its version file is ahead of the recorded version, so `version`
// must be higher than the installed one. The file keeps the new number even when the upgrade
// fails.
bool MoodleSite::Upgrade(long version) const {
    std::filesystem::path file = dir / "www" / "mod" / "tamberol" / "version.php";
    std::string text = ReadFile(file);
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(R"(\$plugin->version\s*=\s*(\d+))")))
        return false;
    // Only the digits, group 1 of the match, are replaced; the rest of the file stays as it was.
    text.replace(static_cast<std::size_t>(match.position(1)), static_cast<std::size_t>(match.length(1)),
                 std::to_string(version));
    // The unnamed stream closes at the end of this statement, so the text is on file before PHP
    // reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    CommandResult result = Php("admin/cli/upgrade.php --non-interactive");
    if (result.status != 0)
        ADD_FAILURE() << result.output;
    return result.status == 0;
}

bool g_ownSite = false;

void MoodleSiteEnvironment::SetUp() {
    if (!std::filesystem::exists(Script())) {
        g_failure = "no " + Script().string();
        return;
    }
    // VONTRA_MOODLE_SITE names the folder of a site already running (moodle-site start DIR),
    // which the cases then use and leave running: for working on the plug-in.
    const char* running = std::getenv("VONTRA_MOODLE_SITE");
    if (running && *running) {
        g_folder = running;
    } else {
        CommandResult check = RunCommand(Quote(Script().string()) + " check");
        // Only exit status 1 means that the tests are to be skipped. With any other status the
        // start is tried, and reports what is wrong.
        if (check.status == 1) {
            g_skipped = "Moodle site tests skipped: " + check.output;
            std::printf("%s\n", g_skipped.c_str());
            return;
        }
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
        // X's.
        char folder[] = "/tmp/vontra-moodle-site.XXXXXX";
        if (!::mkdtemp(folder)) {
            g_failure = "can't make a folder for the site";
            return;
        }
        g_folder = folder;
        // Set before the start, so that TearDown also stops and removes a site whose start failed
        // halfway.
        g_ownSite = true;
        auto started = std::chrono::steady_clock::now();
        CommandResult start = RunCommand(Quote(Script().string()) + " start " + Quote(g_folder.string()));
        if (start.status != 0) {
            g_failure = "the site didn't start:\n" + start.output;
            return;
        }
        std::printf("Moodle site ready in %.0f s\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    // A missing or broken file gives a discarded value instead of an exception, and so ends in the
    // failure below.
    nlohmann::json info = nlohmann::json::parse(ReadFile(g_folder / "site.json"), nullptr, false);
    if (!info.is_object()) {
        g_failure = "the site's site.json can't be read";
        return;
    }
    auto site = std::make_unique<MoodleSite>();
    site->dir = g_folder;
    site->wwwroot = info["wwwroot"];
    // The last colon is the one before the port, not the scheme's: a root that ends in ":8443"
    // gives 8443. The root must therefore name its port.
    site->port = std::stoi(site->wwwroot.substr(site->wwwroot.rfind(':') + 1));
    site->certificate = info["certificate"];
    site->courseId = info["courseid"];
    site->cmId = info["cmid"];
    site->scoId = info["scoid"];
    site->appToken = info["apptoken"];
    for (const auto& [name, user] : info["users"].items())
        site->users[name] = {user["id"].get<long>(), user["password"].get<std::string>()};
    // From here on the test client speaks HTTPS, which Token and Grade depend on.
    UseHttps(site->certificate);
    // Published last, so that Get never returns a site with fields still unfilled.
    g_site = std::move(site);
}

void MoodleSiteEnvironment::TearDown() {
    if (!g_ownSite)
        return;
    // Stopped before its folder is deleted, since the running site works from it.
    RunCommand(Quote(Script().string()) + " stop " + Quote(g_folder.string()));
    std::error_code ignored;
    // The overload with an error code doesn't throw, so files that can't be removed don't fail the
    // test run.
    std::filesystem::remove_all(g_folder, ignored);
    UseHttps("");
}

}  // namespace LmsTest
