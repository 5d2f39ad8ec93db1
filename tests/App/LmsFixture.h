#pragma once

#include "App/AppTypes.h"
#include "Lms/Server.h"
#include "MoodleAPI/API/MoodleAPI.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Log/LogCapture.h"
#include "Platform/Net/WebRequestPump.h"
#include "Platform/Services/Application.h"
#include "Support/InlineScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace AppTesting {

/// A host with every scene type registered, the test LMS on loopback with the demo seed, and a
/// data folder of the test's own.
class LmsFixture : public testing::Test {
protected:
    static constexpr const char* kPassword = "Demo-Pass-2026";
    static constexpr const char* kSiteToken = "00112233445566778899aabbccddeeff";

    // Over HTTPS, as the QR login needs; the client trusts the server's own certificate.
    LmsFixture() : LmsFixture(0, 0) {}
    /// The same LMS holding each request latencyMinMs to latencyMaxMs, at random.
    LmsFixture(int latencyMinMs, int latencyMaxMs)
        : server(Lms::ServerOptions{.webServiceToken = kSiteToken,
                                    .logRequests = true,
                                    .latencyMinMs = latencyMinMs,
                                    .latencyMaxMs = latencyMaxMs,
                                    .tls = true}),
          scenes(host) {
        RegisterAppTypes();
        EXPECT_EQ(server.Start().message, "");
        Application::SetSetting("lms.cafile", server.CertificateFile());
        demo = server.SeedDemo(kPassword);
        dataFolder = std::filesystem::temp_directory_path() /
                     ("vontra-app-" + std::to_string(::getpid()) + "-" +
                      testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataFolder);
        Application::SetPersistentDataPath(dataFolder);
    }
    ~LmsFixture() override {
        // Connections kept open for reuse would hold the server's stop until they time out.
        WebRequestPump::Shared().CloseIdleConnections();
        server.Stop();
        Application::SetSetting("lms.cafile", "");
        Application::SetPersistentDataPath({});
        std::filesystem::remove_all(dataFolder);
    }

    /// A learner token from the token endpoint, through a client of its own.
    std::string LearnerToken() {
        Node* node = Node::Create("TokenClient");
        auto* client = node->AddComponent<Moodle::MoodleAPI>();
        client->SetHost(server.BaseUrl());
        client->GetToken(demo.username, kPassword);
        host.RunUntil([&] { return !client->Token().empty(); }, 600);
        std::string token = client->Token();
        Object::Destroy(node);
        EXPECT_FALSE(token.empty());
        return token;
    }

    /// Runs frames until `done` holds (at most ten simulated seconds).
    bool RunUntil(const std::function<bool()>& done) { return host.RunUntil(done, 600); }

    LogCapture log;
    Host host;
    Lms::Server server;
    Lms::DemoSite demo;
    InlineScenes scenes;
    std::filesystem::path dataFolder;
};

}  // namespace AppTesting
