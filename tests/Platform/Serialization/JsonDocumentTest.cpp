/*
 * Checks the JSON reader's limits, its error positions and its number conversions, then that the
 * readers built for scenes, templates, projects, play scripts and bundles report the same fault
 * for a number too large for a double. Those readers are run from a table of functions that return
 * the error text, or an empty text when the document was accepted. A temporary folder holds the
 * files that some of them open, and it is removed at the end.
 */
#include "Platform/Host/PlatformTypes.h"
#include "Platform/Serialization/JsonDocument.h"

#include "Platform/Content/ContentBundle.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Host/PlayScript.h"
#include "Platform/Serialization/JsonRecord.h"
#include "Platform/Serialization/SceneFile.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Support/ZipBuilder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

namespace {

namespace fs = std::filesystem;

TEST(JsonDocumentTest, ParsesWithinTheLimitsAndNamesTheLineOfEachFault) {
    Result<nlohmann::json> good = JsonDocument::Parse(R"({"a": [1, 2.5, "t", {"b": null}]})", "good.json");
    ASSERT_TRUE(good) << good.error().ToString();
    EXPECT_EQ((*good)["a"][1], 2.5);

    struct Bad {
        const char* what;
        std::string text;
        JsonLimits limits;
        const char* where;
        const char* message;
    };
    const Bad kBad[] = {
        {"malformed", "{\n  \"a\": [1,,]\n}", {}, "doc.json at line 2, column 11", "not valid JSON"},
        {"a number past double", "{\"a\":\n 1e400}", {}, "doc.json at line 2, column 2", "number overflow parsing '1e400'"},
        {"a negative one", "[-1e400]", {}, "doc.json at line 1, column 2", "number overflow"},
        {"too deep", std::string(300, '[') + std::string(300, ']'), {}, "doc.json at line 1, column 257",
         "nest deeper than 256 levels"},
        {"brackets in texts don't count", "[\"" + std::string(300, '[') + "\"", {}, "doc.json at line 1, column 304", "not valid JSON (syntax error while parsing array"},
        {"too large", "[1, 2, 3]", JsonLimits{.maxBytes = 4}, "doc.json", "too large (9 bytes, at most 4)"},
        {"not UTF-8", "[\"\xff\"]", {}, "doc.json at line 1, column 3", "not valid JSON"},
    };
    for (const Bad& bad : kBad) {
        SCOPED_TRACE(bad.what);
        Result<nlohmann::json> parsed = JsonDocument::Parse(bad.text, "doc.json", bad.limits);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().where, bad.where) << parsed.error().ToString();
        EXPECT_NE(parsed.error().message.find(bad.message), std::string::npos) << parsed.error().ToString();
    }
    // Exactly 256 levels is still accepted, so the limit is inclusive.
    EXPECT_TRUE(JsonDocument::Parse(std::string(256, '[') + std::string(256, ']'), "deep.json"));
}

TEST(JsonDocumentTest, NumbersConvertOnlyWhenTheyFit) {
    using nlohmann::json;
    EXPECT_EQ(JsonDocument::Integer(json(-5)), -5);
    // The result is a signed 64-bit value, so an unsigned number is accepted up to
    // 9223372036854775807 and gives no value above it.
    EXPECT_EQ(JsonDocument::Integer(json(std::numeric_limits<std::uint64_t>::max())), std::nullopt);
    EXPECT_EQ(JsonDocument::Integer(json(9223372036854775807ull)), 9223372036854775807ll);
    EXPECT_EQ(JsonDocument::Integer(json(1.0)), std::nullopt) << "a real is not an integer";
    EXPECT_EQ(JsonDocument::Number(json(3)), 3.0);
    // Text is not converted here, unlike in a record's fields, where a numeric text is read as a
    // number.
    EXPECT_EQ(JsonDocument::Number(json("3")), std::nullopt);
    // 1e300 is a valid double but lies past the float range of about 3.4e38, so no value comes
    // back instead of infinity.
    EXPECT_EQ(JsonDocument::Float(json(1e300)), std::nullopt);
    EXPECT_EQ(JsonDocument::Float(json(-1e38)), -1e38f);
}

struct Record {
    // A default other than zero shows that a refused text leaves the field untouched.
    double value = 7;
    JSON_RECORD(Record, value)
};

/// Each kind of document read from outside, given text that holds 1e400: the error it reports.
TEST(JsonDocumentTest, ANumberPastDoubleIsTheDocumentsOwnErrorInEveryKind) {
    RegisterPlatformTypes();
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    fs::path folder = fs::temp_directory_path() / ("vontra-json-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    auto write = [&](const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is handed to a reader.
        std::ofstream(folder / name, std::ios::binary) << text;
        return folder / name;
    };
    // Well-formed JSON, but past the largest double of about 1.8e308, so the range is the one
    // thing wrong with it.
    const std::string overflow = "1e400";
    struct Kind {
        const char* what;
        std::function<std::string()> error;  // empty when the document was accepted
    };
    // The functions capture by reference and run in the loop below, while the folder and the texts
    // they use still exist.
    const Kind kKinds[] = {
        {"a scene",
         [&] {
             Result<std::unique_ptr<Scene>> scene =
                 SceneFile::Read({R"({"nodes": [{"layer": )" + overflow + "}]}", "x.scene.json", folder});
             return scene ? std::string() : scene.error().ToString();
         }},
        {"a template file",
         [&] {
             // The scene text itself is valid here. The fault sits in the file it names, which is
             // looked up in the folder passed along with the scene.
             write("marker.json", R"({"name": "M", "scale": )" + overflow + "}");
             Result<std::unique_ptr<Scene>> scene =
                 SceneFile::Read({R"({"nodes": [{"template": "marker.json"}]})", "y.scene.json", folder});
             return scene ? std::string() : scene.error().ToString();
         }},
        {"a project",
         [&] {
             Result<ProjectManifest> project = ProjectManifest::Read(write("project.json", "{\"scenes\": [], \"n\": " + overflow + "}"));
             return project ? std::string() : project.error().ToString();
         }},
        {"a play script",
         [&] {
             Result<std::shared_ptr<PlayScript>> script = PlayScript::Load(write("p.play.json", "[{\"wait\": " + overflow + "}]"));
             return script ? std::string() : script.error().ToString();
         }},
        {"a bundle's manifest",
         [&] {
             // The archive is built in memory, so the bundle case needs no file.
             std::vector<std::byte> bytes = ZipTesting::BuildZip(
                 {ZipTesting::StoredEntry("project.json", "{\"scenes\": [" + overflow + "]}")});
             Result<std::shared_ptr<ContentBundle>> bundle = ContentBundle::OpenBytes(bytes, "b.bundle");
             return bundle ? std::string() : bundle.error().ToString();
         }},
    };
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.what);
        std::string error = kind.error();
        // A reader that accepted the document returns an empty text, which does not contain the
        // message and so fails here.
        EXPECT_NE(error.find("number overflow parsing '1e400'"), std::string::npos) << error;
    }
    // An LMS answer is a record: it is not read, and nothing is thrown.
    Record record;
    EXPECT_TRUE(JsonRecord::ReadText("{\"value\": " + overflow + "}", record)) << "refused";
    EXPECT_EQ(record.value, 7);
    // The brackets balance, and a top-level array is no error for a record, so the depth alone is
    // the ground for refusal.
    EXPECT_TRUE(JsonRecord::ReadText(std::string(100000, '[') + std::string(100000, ']'), record)) << "refused";
    fs::remove_all(folder);
}

}  // namespace
