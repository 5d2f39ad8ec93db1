/*
 * Invokes component operations by name and checks which of two overloads runs for each kind of
 * Variant argument. RegisterDial enters the Dial type and its methods in the TypeRegistry, the
 * dial writes down which overload ran, and a LogCapture shows what InvokeOperation reported.
 * Registration comes before the first call, since the operation is found by its registered name.
 */
#include "Platform/Core/Operations.h"

#include "Platform/Core/Node.h"
#include "Platform/Host/PlatformTypes.h"
#include "Platform/Log/LogCapture.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// Two operations of one name and arity, told apart by their parameter's kind.
class Dial : public Component {
public:
    void Point(int value) { shown = "number " + std::to_string(value); }
    void Point(Node* node) { shown = node ? "node " + node->GetName() : "no node"; }
    void Reset() { shown.clear(); }

    std::string shown;
};

void RegisterDial() {
    // The casts are needed because &Dial::Point alone is ambiguous. The int overload is registered
    // first, so it is the one named when no overload takes the argument.
    TypeRegistry::Instance()
        .Register<Dial>("OperationsTestDial")
        .Method("Point", static_cast<void (Dial::*)(int)>(&Dial::Point))
        .Method("Point", static_cast<void (Dial::*)(Node*)>(&Dial::Point))
        .Method("Reset", &Dial::Reset);
}

TEST(OperationsTest, AnOverloadIsChosenByWhatItsParameterTakes) {
    RegisterPlatformTypes();
    RegisterDial();
    Node holder("Holder");
    Node marker("Marker");
    Dial* dial = holder.AddComponent<Dial>();
    LogCapture log;

    struct Case {
        Variant argument;
        std::string shown;
    };
    // A float is accepted for the int parameter, 2.0f arriving as 2. An empty Variant goes to the
    // Node overload as a null pointer and not to the int one as 0.
    const Case cases[] = {
        {Variant{3}, "number 3"},
        {Variant{2.0f}, "number 2"},
        {Variant{Ref<Object>(&marker)}, "node Marker"},
        {Variant{}, "no node"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        dial->Reset();
        EXPECT_TRUE(InvokeOperation(*dial, "Point", std::span<const Variant>(&c.argument, 1)));
        EXPECT_EQ(dial->shown, c.shown);
    }
    EXPECT_EQ(log.Lines().size(), 0u) << log.Text();

    // An argument neither takes: nothing runs, and the error names the first overload's need.
    dial->Reset();
    const Variant text{std::string("three")};
    EXPECT_FALSE(InvokeOperation(*dial, "Point", std::span<const Variant>(&text, 1)));
    EXPECT_EQ(dial->shown, "");
    EXPECT_TRUE(log.Contains("Operation Point of Holder: argument 1 must be an integer, got")) << log.Text();
    EXPECT_FALSE(InvokeOperation(*dial, "Point", {}));
    EXPECT_TRUE(log.Contains("No operation Point with 0 arguments on OperationsTestDial of Holder")) << log.Text();
}

}  // namespace
