// vontra check's findings: one mistake at a time in a small project, each found at its place with
// the nearest valid name; and the shipped projects with no finding.
#include "App/AppCheckRules.h"
#include "App/AppTypes.h"
#include "Platform/Host/ProjectCheck.h"
#include "Platform/Video/VideoClipWriter.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

// The tests change this text by exact match, so its spacing and line breaks count, and the
// expected pointers count its nodes: 0 is Scenario, 1 is Table, 2 is UI. Adding a node in front,
// or repeating a replaced text earlier, shifts what the cases hit.
constexpr const char* kScene = R"({
  "nodes": [
    {"name": "Scenario", "components": [{"type": "GroupTasks", "isOrdered": true, "selfPlay": true}],
     "children": [
       {"name": "Clean", "components": [
         {"type": "TaskClean", "p_dirtyCubeUp": "/Table/Up", "p_dirtyCubeMiddle": "/Table/Middle",
          "p_dirtyCubeDown": "/Table/Down"}]}
     ]},
    {"name": "Table", "children": [
      {"name": "Up", "components": [{"type": "DirtyCube"}]},
      {"name": "Middle", "components": [{"type": "DirtyCube"}]},
      {"name": "Down", "components": [{"type": "DirtyCube"}]}
    ]},
    {"name": "UI", "children": [
      {"name": "Hint", "components": [{"type": "Text"}]},
      {"name": "Logo", "components": [{"type": "Image", "sprite": "logo.png"}]},
      {"name": "Next", "components": [{"type": "Button",
        "onClick": [{"target": "/UI/Hint#Text", "call": "SetText", "arg": "Next step"}]}]}
    ]}
  ]
})";

// Steps are addressed by index, from /steps/0 to /steps/3. The timeouts differ on purpose of the
// match: "timeout": 2 occurs in step 0 only, since the last one is 30.
constexpr const char* kScript = R"({
  "steps": [
    {"waitUntil": {"taskRunning": "/Scenario/Clean"}, "timeout": 2},
    {"call": "/UI/Hint#Text", "op": "SetText", "args": ["Wipe the table"]},
    {"after": 0.5, "click": "/UI/Next"},
    {"waitUntil": {"taskCompleted": "/Scenario/Clean"}, "timeout": 30}
  ]
})";

// Changes the first occurrence only, in a copy. A text that isn't found fails the test but still
// returns the unchanged project, so the caller goes on and reports no finding as well.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Lines count from 1, as in the findings. A number outside the text gives an empty line, in which
// the caller's search for a key then fails.
std::string LineOfText(const std::string& text, int line) {
    std::istringstream in(text);
    std::string current;
    for (int i = 1; std::getline(in, current); ++i)
        if (i == line)
            return current;
    return {};
}

class ProjectCheckTest : public ::testing::Test {
protected:
    // Runs before each test of the process, so both registrations must stand being repeated.
    void SetUp() override {
        RegisterAppTypes();
        RegisterAppCheckRules();
    }

    // Writes the same four files at each call, so a row of a table replaces the project of the row
    // before. The scene and the script are checked together, which lets a script's paths be
    // resolved against the scene.
    std::vector<CheckFinding> CheckProject(const std::string& scene, const std::string& script) {
        folder.Write("project.json", R"({"name": "Check", "scenes": ["main.scene.json"]})");
        folder.Write("main.scene.json", scene);
        // Just the file's presence counts for the check; its content is no picture.
        folder.Write("logo.png", "not looked into");
        folder.Write("main.play.json", script);
        return ProjectCheck::Check(folder.path(), folder / "main.play.json");
    }

    TempFolder folder;
};

// The baseline of the table below: as the untouched project has no finding, the one found after a
// replacement comes from that replacement.
TEST_F(ProjectCheckTest, TheSmallProjectHasNoFinding) {
    for (const CheckFinding& finding : CheckProject(kScene, kScript))
        ADD_FAILURE() << finding.ToString();
}

TEST_F(ProjectCheckTest, EachMistakeIsFoundAtItsPlaceWithWhatToDo) {
    // "inScript" says which of the two texts is changed, the other staying intact. "pointer" must
    // match exactly, while "message" is only a part of the finding's message.
    struct Case {
        const char* mistake;
        bool inScript;
        const char* from;
        const char* to;
        const char* pointer;
        const char* message;
    };
    // A pointer ends in the key as misspelt, "/nodes/0/components/0/isOrderd" for example, because
    // that is what stands in the file. For a zone left out there is no key to point at, so the
    // pointer stops at its component. A listener or call with wrong arguments is reported at
    // "call" or "op", not at the argument.
    const Case kCases[] = {
        {"a misspelt type", false, R"("GroupTasks")", R"("GroupTask")", "/nodes/0/components/0/type",
         "no type is called \"GroupTask\" (did you mean \"GroupTasks\"?)"},
        {"a misspelt field", false, R"("isOrdered")", R"("isOrderd")", "/nodes/0/components/0/isOrderd",
         "GroupTasks has no field \"isOrderd\" (did you mean \"isOrdered\"?)"},
        {"a misspelt node key", false, R"({"name": "Logo", )", R"({"nmae": "Logo", )", "/nodes/2/children/1/nmae",
         "a node has no key \"nmae\" (did you mean \"name\"?)"},
        {"a field of the wrong kind", false, R"("isOrdered": true)", R"("isOrdered": "yes")", "/nodes/0/components/0/isOrdered",
         "expected a flag (true or false), found a text (\"yes\")"},
        {"an enumeration's unknown name", false, R"({"type": "Text"})", R"({"type": "Text", "alignment": "Middle"})",
         "/nodes/2/children/0/components/0/alignment", "expected a value of TextAnchor, found a text (\"Middle\")"},
        {"a misspelt step option", true, R"("timeout": 2)", R"("timout": 2)", "/steps/0/timout",
         "a waitUntil step has no option \"timout\" (did you mean \"timeout\"?)"},
        {"a misspelt delay", true, R"("after")", R"("afer")", "/steps/2/afer", "(did you mean \"after\"?)"},
        {"a misspelt operation of a listener", false, R"("call": "SetText")", R"("call": "SetTxt")",
         "/nodes/2/children/2/components/0/onClick/0/call",
         "\"/UI/Hint#Text\" has no operation \"SetTxt\" (did you mean \"SetText\"?); its operations: SetText(a text) of Text"},
        {"a listener without the argument", false, R"(, "arg": "Next step")", "",
         "/nodes/2/children/2/components/0/onClick/0/call",
         "\"SetText\" of \"/UI/Hint#Text\" takes another number of arguments than 0; its operations: SetText(a text) of Text"},
        {"a script call with too many arguments", true, R"(["Wipe the table"])", R"(["Wipe", "the table"])",
         "/steps/1/op", "takes another number of arguments than 2"},
        {"a listener's argument of the wrong kind", false, R"("arg": "Next step")", R"("arg": true)",
         "/nodes/2/children/2/components/0/onClick/0/call",
         "\"SetText\" of \"/UI/Hint#Text\" takes (a text), not a flag (true); its operations: SetText(a text) of Text"},
        {"a script argument of the wrong kind", true, R"(["Wipe the table"])", R"([3])", "/steps/1/op",
         "takes (a text), not a number (3)"},
        {"a misspelt script operation", true, R"("op": "SetText")", R"("op": "Settext")", "/steps/1/op",
         "has no operation \"Settext\" (did you mean \"SetText\"?)"},
        {"a missing picture", false, R"("logo.png")", R"("logo2.png")", "/nodes/2/children/1/components/0/sprite",
         "the file \"logo2.png\" is missing"},
        {"a missing video clip", false, R"("logo.png")", R"("intro.mp4")", "/nodes/2/children/1/components/0/sprite",
         "intro.mp4); a sample clip is written there by \"vontra clip "},
        {"a picture outside the project", false, R"("logo.png")", R"("../logo.png")",
         "/nodes/2/children/1/components/0/sprite", "is not a path inside the project's folder"},
        {"a cleaning task without a zone", false, R"(,
          "p_dirtyCubeDown": "/Table/Down")", "", "/nodes/0/children/0/components/0",
         "the cleaning task's zone p_dirtyCubeDown is not set: a missing zone counts as wholly dirty, so the task never completes"},
        {"a reference that names nothing", false, R"("/Table/Up")", R"("/Table/Upp")",
         "/nodes/0/children/0/components/0/p_dirtyCubeUp", "\"Table\" has no child \"Upp\" (did you mean \"Up\"?)"},
        {"a reference to a node without the component", false, R"("p_dirtyCubeMiddle": "/Table/Middle")",
         R"("p_dirtyCubeMiddle": "/UI/Hint")", "/nodes/0/children/0/components/0/p_dirtyCubeMiddle",
         "the node \"/UI/Hint\" has no DirtyCube (it has Text)"},
        {"a wait on a node that holds no task", true, R"({"taskCompleted": "/Scenario/Clean"})",
         R"({"taskCompleted": "/Table/Up"})", "/steps/3/waitUntil/taskCompleted",
         "the wait is on \"/Table/Up\", which holds no task (it has DirtyCube): it never completes"},
        {"a misspelt root in a script", true, R"("/UI/Next")", R"("/IU/Next")", "/steps/2/click",
         "no root node is called \"IU\" (did you mean \"UI\"?)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mistake);
        const std::string scene = c.inScript ? kScene : Replaced(kScene, c.from, c.to);
        const std::string script = c.inScript ? Replaced(kScript, c.from, c.to) : kScript;
        std::vector<CheckFinding> findings = CheckProject(scene, script);
        // Exactly one finding: a mistake must not drag others along, such as a misspelt type also
        // having its fields reported. On failure the first and last findings are printed.
        ASSERT_EQ(findings.size(), 1u) << (findings.empty() ? "nothing found" : findings[0].ToString() + "\n" + findings.back().ToString());
        const CheckFinding& finding = findings[0];
        EXPECT_EQ(finding.pointer, c.pointer) << finding.ToString();
        EXPECT_NE(finding.message.find(c.message), std::string::npos) << finding.ToString();
        EXPECT_TRUE(finding.file.ends_with(c.inScript ? "main.play.json" : "main.scene.json")) << finding.file;
        // The line shown is the one the mistake is on (or its component's, for a key left out).
        const std::string line = LineOfText(c.inScript ? script : scene, finding.line);
        // The last segment of the pointer is the key expected on the reported line:
        // "/steps/0/timout" gives "timout".
        std::string key = std::string(c.pointer).substr(std::string(c.pointer).rfind('/') + 1);
        // "/nodes/0/children/0/components/0" ends in an index, which isn't written in the file.
        // The line is then the component's own, recognised by its "type".
        if (std::isdigit(static_cast<unsigned char>(key[0])))
            key = "type";
        EXPECT_NE(line.find(key), std::string::npos) << "line " << finding.line << ": " << line;
    }
}

TEST_F(ProjectCheckTest, AGroupWithoutTasksIsFound) {
    // The raw text spans several lines of kScene and must match it to the space, or nothing is
    // replaced.
    const std::string scene = Replaced(kScene, R"("children": [
       {"name": "Clean", "components": [
         {"type": "TaskClean", "p_dirtyCubeUp": "/Table/Up", "p_dirtyCubeMiddle": "/Table/Middle",
          "p_dirtyCubeDown": "/Table/Down"}]}
     ])", R"("children": [])");
    // kScript waits on /Scenario/Clean, which is gone from this scene and would add findings of
    // its own, so a script that refers to no node takes its place.
    std::vector<CheckFinding> findings = CheckProject(scene, R"({"steps": [{"log": "x"}]})");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].pointer, "/nodes/0/components/0");
    EXPECT_NE(findings[0].message.find("the group has no tasks"), std::string::npos) << findings[0].ToString();
}

// Without the variable the folder is looked for under the current directory, so the test then has
// to run from the root of the sources.
std::filesystem::path Scenes() {
    const char* source = std::getenv("VONTRA_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "scenes";
}

// Walks the scenes folder for project.json files and checks each project found, failing once per
// finding with the project and script in the trace.
TEST_F(ProjectCheckTest, EveryShippedProjectAndItsPlayScriptHaveNoFinding) {
    // The presentation's clip is made for it, as its run is (no video is kept in the repository).
    std::filesystem::copy(Scenes() / "samples" / "presentation", folder / "presentation",
                          std::filesystem::copy_options::recursive);
    // The clip goes into the copy, so the source tree stays untouched. The callback draws nothing,
    // as the test needs a clip that exists, not its pictures. A true result is an error.
    ASSERT_FALSE(WriteVideoClip(folder / "presentation" / "presentation.mp4", 64, 36, 25, 5,
                                [](int, std::vector<Color32>&) {}));
    int projects = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Scenes())) {
        if (entry.path().filename() != "project.json")
            continue;
        std::filesystem::path project = entry.path().parent_path();
        // The original lacks its clip and would be reported for it, so the completed copy is
        // checked instead.
        if (project.filename() == "presentation")
            project = folder / "presentation";
        // Starts with one empty path, which stands for a check without a script. A project with
        // two play scripts is thus checked three times, and one without any still once.
        std::vector<std::filesystem::path> scripts = {{}};
        for (const auto& file : std::filesystem::directory_iterator(project))
            if (file.path().string().ends_with(".play.json"))
                scripts.push_back(file.path());
        for (const std::filesystem::path& script : scripts) {
            SCOPED_TRACE(project.string() + " " + script.string());
            for (const CheckFinding& finding : ProjectCheck::Check(project, script))
                ADD_FAILURE() << finding.ToString();
        }
        ++projects;
    }
    // Guards against a pass that checked nothing: in a wrong or nearly empty folder the loop finds
    // few projects or none and raises no failure itself.
    EXPECT_GT(projects, 5);
}

}  // namespace
