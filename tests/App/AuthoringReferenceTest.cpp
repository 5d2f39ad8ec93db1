// The reference pages and schemas authors write scenes from: made from the registry as it is
// now, so they can't go stale, and every shipped scene, template, project and play script fits
// them.
#include "App/AppTypes.h"
#include "Platform/Host/SchemaFiles.h"
#include "Platform/Serialization/SchemaValidator.h"
#include "Platform/Serialization/TypeReference.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/TextFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

// The root of the source tree, which the docs and scenes folders are found under. Without the
// environment variable it is the current directory, so the tests then have to be started from the
// root.
std::filesystem::path Source() {
    const char* source = std::getenv("VONTRA_SOURCE_DIR");
    return source ? source : ".";
}

// A file that can't be read gives an empty text, so the comparisons below fail with their own
// message instead of stopping the test.
std::string ReadText(const std::filesystem::path& file) {
    Result<std::string> text = TextFile::ReadAllText(file);
    return text ? *text : std::string();
}

nlohmann::json ReadJson(const std::filesystem::path& file) {
    // The last argument turns exceptions off: text that isn't JSON gives a discarded value.
    return nlohmann::json::parse(ReadText(file), nullptr, false);
}

class AuthoringReferenceTest : public ::testing::Test {
protected:
    // The pages and schemas are made from the registry, so the types must be registered before a
    // test asks for either.
    void SetUp() override { RegisterAppTypes(); }

    const nlohmann::json& Schema(const std::string& name) {
        // The schemas are parsed at the first request and kept for the rest of the test.
        // GoogleTest makes a new fixture for each test, so nothing carries over to the next.
        if (_schemas.empty())
            for (const SchemaFile& schema : SchemaFiles())
                _schemas[schema.name] = nlohmann::json::parse(schema.text);
        if (!_schemas.contains(name))
            ADD_FAILURE() << "no schema " << name;
        // After an unknown name has been reported, the map's operator adds a null entry for it, so
        // the returned reference is still valid and the test can go on.
        return _schemas[name];
    }

    /// The errors of the document against the schema, one per line.
    std::string Errors(const nlohmann::json& document, const std::string& schema) {
        // An empty result means that the document fits.
        std::string out;
        for (const std::string& error : ValidateAgainstSchema(document, Schema(schema)))
            out += error + "\n";
        return out;
    }

private:
    std::map<std::string, nlohmann::json> _schemas;
};

TEST_F(AuthoringReferenceTest, TheComponentReferenceIsWhatTheRegistryGives) {
    // Compared inside EXPECT_TRUE, so a difference prints the short message with the command to
    // run and not two whole pages.
    EXPECT_TRUE(ReadText(Source() / "docs" / "components.md") == TypeReference::Markdown(TypeRegistry::Instance()))
        << "docs/components.md differs from the registered types: run ./dev docs and commit the result";
}

TEST_F(AuthoringReferenceTest, TheSchemasAreWhatTheRegistryAndTheStepsGive) {
    for (const SchemaFile& schema : SchemaFiles())
        EXPECT_TRUE(ReadText(Source() / "docs" / "schema" / schema.name) == schema.text)
            << "docs/schema/" << schema.name << " differs from the registry: run ./dev docs and commit the result";
}

TEST_F(AuthoringReferenceTest, EveryTypeSaysWhatItIsFor) {
    // The expectation isn't fatal, so one run names each type that lacks a description.
    for (const TypeInfo* type : TypeRegistry::Instance().All())
        EXPECT_FALSE(type->description.empty())
            << type->name << " (" << TypeReference::Subsystem(*type)
            << ") has no description: add .Describe(\"…\") to its registration, the first sentence of its header's comment";
}

// Looks for single lines in the text of two types, one for each kind of member: a field with its
// default, an enumeration with its names, an operation with its argument, an event with its
// argument count.
TEST_F(AuthoringReferenceTest, TheReferenceGivesFieldsDefaultsEnumerationsAndOperations) {
    std::string text = TypeReference::Text(TypeRegistry::Instance(), "EditQRController");
    EXPECT_NE(text.find("EditQRController : Component  [App/AR]"), std::string::npos) << text;
    EXPECT_NE(text.find("field CurrentMode: a value of Mode (CX, CY, CZ, SX, SY, SZ) = \"CX\""), std::string::npos) << text;
    EXPECT_NE(text.find("field CurrentScale: a 3D vector [x, y, z] = [1, 1, 1]"), std::string::npos) << text;
    EXPECT_NE(text.find("operation OnToggleChanged(a flag)"), std::string::npos) << text;
    std::string clean = TypeReference::Text(TypeRegistry::Instance(), "TaskClean");
    EXPECT_NE(clean.find("field p_dirtyCubeUp: a path to a DirtyCube = null"), std::string::npos) << clean;
    EXPECT_NE(clean.find("event OnCleaningStateUpdate (1 argument)"), std::string::npos) << clean;
}

TEST_F(AuthoringReferenceTest, EveryShippedDocumentFitsItsSchema) {
    int documents = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Source() / "scenes")) {
        const std::string name = entry.path().filename().string();
        const std::string folder = entry.path().parent_path().filename().string();
        // The first match decides. A file in a resources folder whose name ends in ".scene.json"
        // is checked as a scene, and only the other JSON files there as templates.
        std::string schema = name.ends_with(".scene.json") ? "scene.schema.json"
                             : name.ends_with(".play.json") ? "play.schema.json"
                             : name == "project.json"        ? "project.schema.json"
                             : folder == "resources" && name.ends_with(".json") ? "template.schema.json"
                                                                                : "";
        // Files that match none of the patterns are passed over and not counted.
        if (schema.empty())
            continue;
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(Errors(ReadJson(entry.path()), schema), "");
        ++documents;
    }
    // If the loop matched no file, every check in it would pass unnoticed; the count turns that
    // into a failure.
    EXPECT_GT(documents, 0) << "no scene found under " << (Source() / "scenes");
}

// Each document has one mistake, and the validator must report it at the very place it was made,
// since that is where an editor would mark it.
TEST_F(AuthoringReferenceTest, TheSchemasUnderlineWhatLoadingWouldRefuse) {
    struct Case {
        const char* what;
        const char* schema;
        const char* document;
        const char* pointer;
    };
    // The pointer counts from zero: "/nodes/0/components/0/isOrderd" is the misspelt key in the
    // first component of the first node. For a key that is missing, as in the last case, the
    // pointer is empty and means the whole document.
    const Case kCases[] = {
        {"an unknown type", "scene.schema.json", R"({"nodes": [{"components": [{"type": "GroupTask"}]}]})",
         "/nodes/0/components/0/type"},
        {"a misspelt field", "scene.schema.json",
         R"({"nodes": [{"components": [{"type": "GroupTasks", "isOrderd": true}]}]})", "/nodes/0/components/0/isOrderd"},
        {"a field of the wrong kind", "scene.schema.json",
         R"({"nodes": [{"components": [{"type": "GroupTasks", "isOrdered": "yes"}]}]})", "/nodes/0/components/0/isOrdered"},
        {"an enumeration's unknown name", "scene.schema.json",
         R"({"nodes": [{"components": [{"type": "EditQRController", "CurrentMode": "CW"}]}]})",
         "/nodes/0/components/0/CurrentMode"},
        {"an unknown node key", "scene.schema.json", R"({"nodes": [{"nmae": "A"}]})", "/nodes/0/nmae"},
        {"a misspelt step option", "play.schema.json", R"({"steps": [{"waitUntil": {"log": "x"}, "timout": 2}]})",
         "/steps/0/timout"},
        {"a misspelt delay", "play.schema.json", R"({"steps": [{"click": "/A", "afer": 1}]})", "/steps/0/afer"},
        {"an unknown condition", "play.schema.json", R"({"steps": [{"expect": {"taskDone": "/A"}}]})",
         "/steps/0/expect/taskDone"},
        {"a project without scenes", "project.schema.json", R"({"name": "P"})", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::string errors = Errors(nlohmann::json::parse(c.document), c.schema);
        EXPECT_NE(errors, "");
        // An error line holds the pointer followed by a colon. Searching with the colon keeps a
        // longer pointer that merely begins the same way from matching.
        EXPECT_NE(errors.find(std::string(c.pointer) + ":"), std::string::npos) << errors;
    }
}

}  // namespace
