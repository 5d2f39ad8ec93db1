// A headless run's screenshots (at scene loads, shot steps and the end) and its screen transcript.
#include "Platform/Host/HeadlessRunner.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The scene's name becomes the name of the load screenshot. The two nodes called Item share one
// path and differ only in their text, and Hidden is inactive, so its text must stay out of the
// transcript.
constexpr const char* kScene = R"({"name": "Welcome", "nodes": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Greeting", "components": [{"type": "Text", "text": "Bienvenue Ada Lovelace"}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Text", "text": "Jeton non valide"}]},
    {"name": "Item", "components": [{"type": "Text", "text": "Un"}]},
    {"name": "Item", "components": [{"type": "Text", "text": "Deux"}]}]}]})";

TEST(HeadlessRunnerTest, ShotsAreTakenAtTheLoadAtEachShotStepAndAtTheEndAndShownTextsAreLoggedOnce) {
    TempFolder folder;
    folder.Write("welcome.scene.json", kScene);
    folder.Write("welcome.play.json",
                 R"({"steps": [{"after": 0.1, "shot": "greeting"}, {"after": 0.1, "log": "done"}]})");
    RunOptions options;
    options.target = (folder.path() / "welcome.scene.json").string();
    options.script = (folder.path() / "welcome.play.json").string();
    std::vector<std::string> shots;
    // The names arrive in the order the shots are taken, so comparing the whole vector checks the
    // sequence and that no extra shot was made.
    options.onShot = [&shots](const std::string& name) { shots.push_back(name); };

    // The transcript goes to standard output, so the capture has to span the whole run and be
    // collected before the checks read it.
    testing::internal::CaptureStdout();
    const int status = RunHeadless(options);
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(status, 0);
    EXPECT_EQ(shots, (std::vector<std::string>{"Welcome", "greeting", "end"}));
    // Counts the matches by searching again from one character past the start of the last one. The
    // labels stay on screen over many frames, so a count of 1 shows that an unchanged text isn't
    // logged again.
    auto count = [&log](const std::string& line) {
        int n = 0;
        for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("[screen] /Canvas/Greeting: Bienvenue Ada Lovelace\n"), 1) << log;
    // Siblings of one name are each shown once, and a hidden label not at all.
    EXPECT_EQ(count("[screen] /Canvas/Item: Un\n"), 1) << log;
    EXPECT_EQ(count("[screen] /Canvas/Item: Deux\n"), 1) << log;
    // Searched without path or line end, so the text may not turn up anywhere in the output.
    EXPECT_EQ(count("Jeton non valide"), 0) << log;
}

TEST(HeadlessRunnerTest, AShotStepWithoutANameIsRefusedWithTheScript) {
    TempFolder folder;
    folder.Write("welcome.scene.json", kScene);
    // The key is there but its text is empty, which counts as no name. The refusal shows both in
    // the exit status and on standard error.
    folder.Write("bad.play.json", R"({"steps": [{"shot": ""}]})");
    RunOptions options;
    options.target = (folder.path() / "welcome.scene.json").string();
    options.script = (folder.path() / "bad.play.json").string();
    testing::internal::CaptureStderr();
    const int status = RunHeadless(options);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(status, 0);
    EXPECT_NE(errors.find("a shot step names its picture"), std::string::npos) << errors;
}

}  // namespace
