#include "Lms/ActivityPage.h"

#include "Lms/HeadlessBrowser.h"
#include "Lms/LmsTestClient.h"
#include "Lms/Server.h"
#include "Platform/Rendering/Texture.h"
#include "QrScan/QrScanner.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>

// The activity page as a learner sees it: signed in through the form in a real browser, the page's
// picture is read back from the browser's screenshot with the application's own scanner.
namespace {

using namespace LmsTest;

constexpr const char* kSiteToken = "0123456789abcdef0123456789abcdef";
constexpr const char* kPassword = "Demo-Pass-1";
constexpr const char* kMobile = "Mozilla/5.0 (Linux; Android 14) MoodleMobile 4.4";
constexpr const char* kCodePicture = "img[alt=\"QR code de connexion\"]";

class ActivityPageTest : public testing::Test {
protected:
    void SetUp() override {
        BrowserPrograms programs = BrowserPrograms::Find();
        if (!programs.found())
            GTEST_SKIP() << "headless Chromium is not there: install chromium and chromium-driver (./dev deps), or "
                            "name the programs with VONTRA_CHROMIUM and VONTRA_CHROMEDRIVER";
        // Over HTTPS, as the QR login is refused otherwise.
        server = std::make_unique<Lms::Server>(Lms::ServerOptions{.webServiceToken = kSiteToken, .tls = true});
        ASSERT_EQ(server->Start().message, "");
        UseHttps(server->CertificateFile());
        demo = server->SeedDemo(kPassword);
        ASSERT_NE(demo.activityId, 0);
        browser = std::make_unique<HeadlessBrowser>(programs, folder.path(), server->CertificateFile());
        ASSERT_TRUE(browser->ok()) << browser->error();
    }

    void TearDown() override {
        browser.reset();
        UseHttps("");
        if (server)
            server->Stop();
    }

    /// Opens the activity page, fills in the sign-in form and sends it; true once the page
    /// with the code's picture is there.
    bool SignIn() {
        if (!browser->Navigate(server->ActivityPage(demo.activityId)))
            return false;
        std::string username = browser->WaitForElement("input[name=\"username\"]");
        std::string password = browser->WaitForElement("input[name=\"password\"]");
        std::string send = browser->WaitForElement("form button[type=\"submit\"]");
        return !username.empty() && !password.empty() && !send.empty() && browser->Type(username, demo.username) &&
               browser->Type(password, kPassword) && browser->Click(send) && !browser->WaitForElement(kCodePicture).empty();
    }

    /// The text of the QR code in a screenshot of the browser; none when the scanner finds no code.
    std::optional<std::string> ScanScreen() {
        std::string png = browser->Screenshot();
        if (png.empty())
            return std::nullopt;
        folder.Write("screen.png", png);
        Texture2D screen(1, 1);
        if (Error error = screen.LoadImage(folder / "screen.png")) {
            ADD_FAILURE() << "the screenshot is no picture: " << error.message;
            return std::nullopt;
        }
        std::optional<QrScan::QRScanResult> result =
            QrScan::QrScanner::ScanThorough(screen.GetPixels32(), screen.width(), screen.height(), true);
        return result ? std::optional(result->content) : std::nullopt;
    }

    /// The code on screen once the scanner reads one (the picture may be painted after the
    /// page reports it loaded); none when it reads none before the deadline.
    std::optional<std::string> WaitForCodeOnScreen() {
        if (!browser->WaitUntilLoaded())
            return std::nullopt;
        for (auto deadline = std::chrono::steady_clock::now() + HeadlessBrowser::kPatience;;) {
            if (std::optional<std::string> text = ScanScreen())
                return text;
            if (std::chrono::steady_clock::now() >= deadline || !browser->ok())
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }

    HttpAnswer QrLogin(const std::string& key) {
        return Call(server->Port(), "tool_mobile_get_tokens_for_qr_login",
                    {{"qrloginkey", key}, {"userid", std::to_string(demo.userId)}}, kSiteToken, kMobile);
    }

    TempFolder folder;
    std::unique_ptr<Lms::Server> server;
    Lms::DemoSite demo;
    std::unique_ptr<HeadlessBrowser> browser;
};

TEST_F(ActivityPageTest, SignedInLearnerSeesTheirLoginCodeAndItLogsThemIn) {
    ASSERT_TRUE(SignIn()) << browser->error();
    std::optional<std::string> payload = WaitForCodeOnScreen();
    ASSERT_TRUE(payload) << "no QR code on the screen of " << browser->CurrentUrl() << " " << browser->error();

    // Every part but the key is fixed; the key is new at each sign-in.
    std::string key = Cut(*payload, "qrlogin=");
    EXPECT_TRUE(std::regex_match(key, std::regex("[0-9a-f]{32}"))) << key;
    EXPECT_EQ(*payload, server->BaseUrl() + "?qrlogin=" + key + "&userid=" + std::to_string(demo.userId) +
                            "&scoid=" + std::to_string(demo.scoId) +
                            "&linktoactivity=" + server->ActivityLink(demo.activityId));

    // The key from the screen logs the learner in through the mobile app's QR login.
    HttpAnswer login = QrLogin(key);
    std::string token = login.Json().value("token", "");
    ASSERT_EQ(token.size(), 32u) << login.body;
    Lms::TokenCheck check = server->GetSite().CheckToken(token);
    EXPECT_EQ(check.status, Lms::TokenStatus::Valid);
    EXPECT_EQ(check.userId, demo.userId);
}

TEST_F(ActivityPageTest, SigningOutUsesUpTheCodeAndTheNextLoadShowsNone) {
    ASSERT_TRUE(SignIn()) << browser->error();
    std::optional<std::string> payload = WaitForCodeOnScreen();
    ASSERT_TRUE(payload) << browser->error();

    std::string signOut = browser->WaitForElement("input[name=\"signout\"] ~ button");
    ASSERT_FALSE(signOut.empty()) << browser->error();
    ASSERT_TRUE(browser->Click(signOut)) << browser->error();
    EXPECT_FALSE(browser->WaitForElement("input[name=\"password\"]").empty()) << browser->error();
    EXPECT_EQ(browser->CurrentUrl(), server->ActivityPage(demo.activityId));

    // A second load of the page shows the sign-in form and no code.
    ASSERT_TRUE(browser->Navigate(server->ActivityPage(demo.activityId))) << browser->error();
    ASSERT_TRUE(browser->WaitUntilLoaded()) << browser->error();
    EXPECT_FALSE(browser->WaitForElement("input[name=\"username\"]").empty());
    EXPECT_EQ(browser->CountElements("img"), 0);
    EXPECT_EQ(ScanScreen(), std::nullopt);

    // The code shown before signing out logs nobody in.
    EXPECT_EQ(QrLogin(Cut(*payload, "qrlogin=")).Json()["errorcode"], "invalidkey");
    EXPECT_TRUE(browser->ok()) << browser->error();
}

}  // namespace
