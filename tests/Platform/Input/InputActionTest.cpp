/*
 * Loads scenes with InputAction fields and checks how the JSON sets their bindings, when an action
 * reads the pointer and which forms are refused. The fixture registers ActionHolder, so that a
 * scene can name it as a component type, and loads through InlineScenes into its own Host.
 */
#include "Platform/Input/InputAction.h"

#include "Platform/Core/Component.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Host/PlatformTypes.h"
#include "Platform/Input/InputState.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Support/InlineScene.h"

#include <gtest/gtest.h>

namespace {

// press starts out with another binding than the scene gives it, so the test can see that loading
// replaced it.
class ActionHolder : public Component {
public:
    InputAction press{InputActionBinding::PointerPress};
    InputAction cursor;
};

class InputActionTest : public testing::Test {
protected:
    InputActionTest() : scenes(host) {
        RegisterPlatformTypes();
        // A fixture is built for each test, but the static's initialiser runs once in the process,
        // so the type is registered a single time.
        static const bool registered = [] {
            TypeRegistry::Instance().Register<ActionHolder>("InputActionTestHolder").Fields(VONTRA_FIELDS(press, cursor));
            return true;
        }();
        (void)registered;
    }

    Host host;
    InlineScenes scenes;
};

TEST_F(InputActionTest, AnActionInASceneIsItsBindingAndReadsNothingUntilEnabled) {
    Error error = scenes.Load("actions.scene.json", R"({"nodes": [{"name": "Holder", "components": [
        {"type": "InputActionTestHolder", "press": {"binding": "PointerPosition"}, "cursor": {}}]}]})");
    ASSERT_FALSE(error) << error.ToString();
    ActionHolder* holder = host.ActiveScene()->Find("Holder")->GetComponent<ActionHolder>();
    EXPECT_EQ(holder->press.binding, InputActionBinding::PointerPosition);
    EXPECT_EQ(holder->cursor.binding, InputActionBinding::PointerPosition) << "left out: the default";

    host.Inputs().FeedTouch(0, {120, 80}, TouchPhase::Began);
    host.Frame();
    // The touch is down and published, yet a disabled action reports nothing and reads as zero.
    // Once enabled it sees the same touch without another frame.
    EXPECT_FALSE(holder->cursor.IsInProgress());
    EXPECT_EQ(holder->cursor.ReadValue(), Vector2(0, 0));
    holder->cursor.Enable();
    EXPECT_TRUE(holder->cursor.IsInProgress());
    EXPECT_EQ(holder->cursor.ReadValue(), Vector2(120, 80));
}

TEST_F(InputActionTest, ABindingThatDoesNotExistOrAnActionThatIsNoRecordIsRefused) {
    // The three forms are a binding name that doesn't exist, a bare text in place of an object,
    // and an unknown key beside a valid binding. Each error has to point at the field.
    for (const char* value : {R"({"binding": "Gaze"})", R"("PointerPosition")", R"({"binding": "PointerPress", "speed": 2})"}) {
        SCOPED_TRACE(value);
        Error error = scenes.Load("bad.scene.json", std::string(R"({"nodes": [{"name": "Holder", "components": [
            {"type": "InputActionTestHolder", "cursor": )") + value + "}]}]}");
        ASSERT_TRUE(error);
        EXPECT_NE(error.ToString().find("/cursor"), std::string::npos) << error.ToString();
    }
}

}  // namespace
