#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace LmsTest {

/// The output and exit status of a shell command (its standard error included).
struct CommandResult {
    int status = -1;
    std::string output;
};
CommandResult RunCommand(const std::string& command);

/// A loopback Moodle site made by moodle/site/moodle-site, as its site.json describes it.
struct MoodleSite {
    struct User {
        long id = 0;
        std::string password;
    };

    std::filesystem::path dir;  // the site's folder: www/, data/, site.json …
    std::string wwwroot;        // https://127.0.0.1:PORT
    int port = 0;
    std::string certificate;  // the PEM file the site serves HTTPS with
    long courseId = 0, cmId = 0, scoId = 0;
    std::string appToken;  // the application's web-service token for the QR login
    std::map<std::string, User> users;

    /// The site while the program runs; null when it isn't there (see Skipped and Failure).
    static const MoodleSite* Get();
    /// Why the site can't run here (a package or the source archive missing); empty when it can.
    static const std::string& Skipped();
    /// Why starting it failed.
    static const std::string& Failure();

    /// The user's mobile-service token from login/token.php (the same one each time).
    std::string Token(const std::string& user) const;
    /// The bytes of the scenario bundle the activity holds.
    std::string BundleBytes() const;
    /// The plug-in's upload check of a file: its reason for refusing it, or "accepted".
    std::string BundleRefusal(const std::filesystem::path& file) const;
    /// The user's grade of the activity in the gradebook, read with their token; -1 for none.
    double Grade(const std::string& token, const std::string& user) const;
    /// A teacher adds a scenario activity through the course's activity form with `bundle` as
    /// its file, as a browser sends the form: "added" when the form accepted it, else the
    /// form's error on the bundle field (or what went wrong on the way).
    std::string AddActivityWithBundle(const std::string& teacher, const std::string& bundle) const;
    /// The privacy API run on the user's data of the activity ("--export" or "--delete"): the
    /// last line the helper prints.
    std::string Privacy(const std::string& user, const std::string& action) const;
    /// The plug-in's version in the project, and as the site has it installed.
    long SourceVersion() const;
    long InstalledVersion() const;
    /// Gives the site's copy of the plug-in this version and runs Moodle's upgrade.
    bool Upgrade(long version) const;

    /// A PHP command run in the site's folder with the site's PHP settings.
    CommandResult Php(const std::string& arguments) const;
};

/// Starts the site before the first case and stops it after the last.
class MoodleSiteEnvironment : public testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace LmsTest
