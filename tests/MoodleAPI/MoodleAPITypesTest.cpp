/*
 * Checks that the client can be used from data alone, by the names under which it is registered. A
 * scene file creates it, sets its host and connects a listener; the test then calls an operation
 * by name, follows its event to another node and looks up fields and methods in the type registry.
 */
#include "MoodleAPI/MoodleAPITypes.h"

#include "MoodleAPI/API/MoodleAPI.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Operations.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Serialization/SceneFile.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Support/InlineScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Moodle::MoodleAPI;

TEST(MoodleAPITypesTest, ASceneConfiguresTheClientItsListenersAndCallsItsOperations) {
    // Registration comes before loading because the scene names the component type as text.
    RegisterMoodleAPITypes();
    RegisterMoodleAPITypes();  // a second call changes nothing
    Host host;
    InlineScenes scenes(host);
    Error error = scenes.Load("scenes/login.scene.json", R"({
      "name": "Login",
      "nodes": [
        {"name": "Lms", "components": [{"type": "Moodle.MoodleAPI", "host": "https://lms.test/moodle",
                                        "OnTokenRetrieved": [{"target": "/Welcome", "call": "SetActive", "arg": true}]}]},
        {"name": "Welcome", "active": false}
      ]})");
    ASSERT_FALSE(error) << error.ToString();
    Scene& scene = *host.ActiveScene();
    auto* api = scene.Find("Lms")->GetComponent<MoodleAPI>();
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api->Host(), "https://lms.test/moodle");
    EXPECT_EQ(MoodleAPI::Instance(), api);
    // The field comes back as JSON text, so the quotes belong to the expected value.
    EXPECT_EQ(SceneFile::GetField(*api, "host"), R"("https://lms.test/moodle")");

    const Variant token = std::string("abc");
    // The call passes one argument as a pointer and a count. SetToken raises OnTokenRetrieved,
    // whose scene listener switches on "Welcome", a node that starts inactive.
    ASSERT_TRUE(InvokeOperation(*api, "SetToken", {&token, 1}));
    EXPECT_EQ(api->Token(), "abc");
    EXPECT_TRUE(scene.Find("Welcome")->ActiveSelf()) << "the scene listener ran";

    const TypeInfo* type = TypeRegistry::Instance().Find("MoodleAPI");
    ASSERT_NE(type, nullptr);
    // The short and the qualified name must lead to the same TypeInfo object, hence the comparison
    // of pointers.
    EXPECT_EQ(type, TypeRegistry::Instance().Find("Moodle.MoodleAPI"));
    for (const char* field : {"host", "OnError", "OnScormTracksInserted", "OnUserDetailsRetrieved"})
        EXPECT_NE(type->FindField(field), nullptr) << field;
    // The number is the argument count, which tells the two registered forms of GetToken apart.
    EXPECT_NE(type->FindMethod("GetToken", 2), nullptr);
    EXPECT_NE(type->FindMethod("GetToken", 3), nullptr);
    EXPECT_NE(type->FindMethod("GetUser", 2), nullptr);
}

}  // namespace
