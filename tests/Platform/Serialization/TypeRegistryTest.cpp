/*
 * Checks how component types are described to the registry and how their fields are then read and
 * written as JSON text through SceneFile. The tests register Machine and its derived type Press,
 * look up their descriptions, and apply SetField and GetField to components on a node that belongs
 * to no scene. The registry is reached through Instance() and shared by the tests, so the order in
 * which types are registered matters. Each test registers the platform types first, since
 * Component is the base of Machine.
 */
#include "Platform/Serialization/TypeRegistry.h"

#include "Platform/Core/Node.h"
#include "Platform/Host/PlatformTypes.h"
#include "Platform/Serialization/SceneFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The values differ from the positions on purpose: the number 1 has to mean Slow, while a reader
// that took it as a position would give Fast.
enum class Speed { Slow = 1, Fast = 4 };
VONTRA_ENUM_NAMES(Speed, Slow, Fast)
enum class Unnamed { Zero, One };

struct Span {
    float from = 0.0f;
    std::string unit = "m";
};

}  // namespace

// The order given here is the order in which a record is written and in which the error for an
// unknown key lists its keys.
VONTRA_SCENE_RECORD(Span, from, unit)

namespace {

class Machine : public Component {
public:
    int power = 3;
    Speed speed = Speed::Slow;
    Unnamed unnamed = Unnamed::Zero;
    std::vector<Span> spans;
};

class Press : public Machine {
public:
    float force = 2.5f;
    std::string label = "press";
};

// Registered in the order that used to lose the inherited fields: the derived type first.
void RegisterPressBeforeMachine() {
    // Names Machine as the base even if it is not registered yet. The registry reports that as a
    // problem until the base arrives.
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.Register<Press>("RegistryTestPress").Base<Machine>().Fields(VONTRA_FIELDS(force, label));
}
void RegisterMachine() {
    TypeRegistry::Instance().Register<Machine>("RegistryTestMachine").Fields(VONTRA_FIELDS(power, speed, unnamed, spans));
}

// Needs a process in which Machine has not been registered yet, so it has to stay ahead of the
// tests below, which register it. Otherwise "power" would be found at once and no problem would be
// listed.
TEST(TypeRegistryTest, ATypeRegisteredBeforeItsBaseInheritsItsFieldsOnceTheBaseIsRegistered) {
    RegisterPlatformTypes();
    RegisterPressBeforeMachine();
    const TypeInfo* press = TypeRegistry::Instance().Find("RegistryTestPress");
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->FindField("power"), nullptr);
    std::vector<std::string> problems = TypeRegistry::Instance().Problems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("RegistryTestPress"), std::string::npos) << problems[0];

    RegisterMachine();
    EXPECT_TRUE(TypeRegistry::Instance().Problems().empty());
    const TypeInfo* machine = TypeRegistry::Instance().Find<Machine>();
    ASSERT_NE(machine, nullptr);
    // The press pointer was fetched before Machine was registered, so adding a type must neither
    // move nor replace the existing descriptions, and the base has to be picked up afterwards.
    EXPECT_EQ(press->Base(), machine);
    EXPECT_EQ(machine->Base(), TypeRegistry::Instance().Find<Component>());
    EXPECT_TRUE(press->IsA(*machine));
    // Depth counts the bases above a type: Component 0, Machine 1, Press 2.
    EXPECT_EQ(press->Depth(), 2);
    ASSERT_NE(press->FindField("power"), nullptr);
    EXPECT_NE(press->FindField("force"), nullptr);
    EXPECT_NE(press->FindMethod("SetEnabled", 1), nullptr);  // from Component, two bases up
}

TEST(TypeRegistryTest, FieldsAreNamedAfterTheirMembersAndReachThem) {
    RegisterPlatformTypes();
    RegisterMachine();
    RegisterPressBeforeMachine();
    const TypeInfo* press = TypeRegistry::Instance().Find("RegistryTestPress");
    ASSERT_NE(press, nullptr);
    std::vector<std::string> names;
    for (const FieldInfo& field : press->fields)
        names.push_back(field.name);
    // The list holds the type's own fields alone. Inherited ones such as "power" are reached
    // through the base, as the SetField call below shows.
    EXPECT_EQ(names, (std::vector<std::string>{"force", "label"}));

    Node node("Bench");
    Press* component = node.AddComponent<Press>();
    EXPECT_FALSE(SceneFile::SetField(*component, "force", "7.5"));
    EXPECT_FALSE(SceneFile::SetField(*component, "power", "9"));
    EXPECT_EQ(component->force, 7.5f);
    EXPECT_EQ(component->power, 9);
    EXPECT_EQ(SceneFile::GetField(*component, "label"), "\"press\"");
}

TEST(TypeRegistryTest, EnumerationsAreReadAndWrittenByTheNamesBesideThem) {
    RegisterPlatformTypes();
    RegisterMachine();
    Node node("Bench");
    Machine* machine = node.AddComponent<Machine>();
    EXPECT_EQ(SceneFile::GetField(*machine, "speed"), "\"Slow\"");
    EXPECT_FALSE(SceneFile::SetField(*machine, "speed", "\"Fast\""));
    EXPECT_EQ(machine->speed, Speed::Fast);
    // Numbers are accepted even for an enumeration with names, and are taken as the underlying
    // value.
    EXPECT_FALSE(SceneFile::SetField(*machine, "speed", "1"));
    EXPECT_EQ(machine->speed, Speed::Slow);

    Error unknown = SceneFile::SetField(*machine, "speed", "\"Warp\"");
    ASSERT_TRUE(unknown);
    EXPECT_NE(unknown.ToString().find("\"Warp\" is not a value of Speed (known: Slow, Fast)"), std::string::npos)
        << unknown.ToString();

    // Without names an enumeration is an integer.
    EXPECT_EQ(SceneFile::GetField(*machine, "unnamed"), "0");
    EXPECT_FALSE(SceneFile::SetField(*machine, "unnamed", "1"));
    EXPECT_EQ(machine->unnamed, Unnamed::One);
}

TEST(TypeRegistryTest, RecordsAreReadKeyByKeyAndRefuseUnknownKeys) {
    RegisterPlatformTypes();
    RegisterMachine();
    Node node("Bench");
    Machine* machine = node.AddComponent<Machine>();
    // Setting a list gives it one element per record, each starting from Span's defaults. The keys
    // may come in any order, as the second record shows.
    EXPECT_FALSE(SceneFile::SetField(*machine, "spans", R"([{"from": 1.5}, {"unit": "mm", "from": 2}])"));
    ASSERT_EQ(machine->spans.size(), 2u);
    EXPECT_EQ(machine->spans[0].from, 1.5f);
    EXPECT_EQ(machine->spans[0].unit, "m");  // left out: keeps its value
    EXPECT_EQ(machine->spans[1].unit, "mm");
    // Writing includes the values a record left out, and a float is written with its decimal
    // point, so the 2 that was read comes back as 2.0.
    EXPECT_EQ(SceneFile::GetField(*machine, "spans"), R"([{"from":1.5,"unit":"m"},{"from":2.0,"unit":"mm"}])");

    Error unknown = SceneFile::SetField(*machine, "spans", R"([{"from": 1, "to": 2}])");
    ASSERT_TRUE(unknown);
    EXPECT_NE(unknown.ToString().find("unknown key \"to\" in a record Span {\"from\", \"unit\"}"), std::string::npos)
        << unknown.ToString();
    Error notARecord = SceneFile::SetField(*machine, "spans", "[3]");
    EXPECT_TRUE(notARecord);
}

}  // namespace
