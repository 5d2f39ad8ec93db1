// Code entry: a tap opens the on-screen keyboard, each key fills the next digit box.
#include "App/WidgetFixture.h"
#include "App/Widgets/CodeInputField.h"
#include "App/Widgets/CodeNumberHolder.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/Text.h"

namespace {

using namespace WidgetTesting;

// Types into a four-digit code panel built from JSON and reads the result back in two ways: as the
// texts of the digit boxes and as the number from GetCode. A tap on the field must come before the
// first keys, since it opens the keyboard. The field and the position of the next box last from
// one Play to the next within a test, so a later script continues the same entry.
std::string CodePanel() {
    std::string digits, holders;
    for (int i = 0; i < 4; ++i) {
        digits += R"(, {"name": "D)" + std::to_string(i) + R"(", "components": [{"type": "Text", "raycastTarget": false},
                      {"type": "CodeNumberHolder", "id": )" + std::to_string(i) + R"(, "codeText": "."}]})";
        // The comma goes before every holder but the first. The order of this list is the order in
        // which the boxes fill.
        holders += std::string(i ? ", " : "") + "\"/Canvas/D" + std::to_string(i) + "\"";
    }
    return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Field", "components": [)" + RectJson(0, 0, 300, 60) + R"(, {"type": "Image"}, {"type": "InputField", "characterLimit": 4}]},
        {"name": "Code", "components": [{"type": "CodeInputField", "inputField": "/Canvas/Field", "CodeLength": 4,
            "codeNumberHolders": [)" + holders + "]}]}" + digits + "]}";
}

class CodeInputFieldTest : public WidgetFixture {
protected:
    void SetUp() override {
        Load(CodePanel());
        code = Get<CodeInputField>("/Canvas/Code");
        field = Get<InputField>("/Canvas/Field");
    }
    // An unfilled box adds nothing, so a half-typed code gives a shorter string.
    std::string Shown() {
        std::string digits;
        for (int i = 0; i < 4; ++i)
            digits += Get<Text>("/Canvas/D" + std::to_string(i))->GetText();
        return digits;
    }
    CodeInputField* code = nullptr;
    InputField* field = nullptr;
};

TEST_F(CodeInputFieldTest, FourKeysFillTheBoxesAndCloseTheField) {
    Play(R"([{"tap": "/Canvas/Field"}, {"keyboard": "1234"}])");
    EXPECT_EQ(Shown(), "1234");
    EXPECT_FALSE(field->isFocused()) << "closed after the fourth";
    EXPECT_EQ(code->GetCode(), 1234);
}

TEST_F(CodeInputFieldTest, ALeadingZeroIsLostAndANewEntryStartsOverAtTheFirstBox) {
    // The fourth 9 closed the field, hence the second tap before the new entry.
    Play(R"([{"tap": "/Canvas/Field"}, {"keyboard": "9999"}, {"tap": "/Canvas/Field"}, {"keyboard": "0123"}])");
    EXPECT_EQ(Shown(), "0123");
    // The code is an integer: 0 * 1000 + 1 * 100 + 2 * 10 + 3 = 123.
    EXPECT_EQ(code->GetCode(), 123);
}

TEST_F(CodeInputFieldTest, AnUnfilledBoxOrANonDigitGivesNoCode) {
    Play(R"([{"tap": "/Canvas/Field"}, {"keyboard": "12"}])");
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(code->GetCode(), -1);
    EXPECT_TRUE(log.Contains("Error while parsing code number"));
    Play(R"([{"keyboard": "a4"}])");
    EXPECT_EQ(Shown(), "12a4");
    EXPECT_EQ(Get<CodeNumberHolder>("/Canvas/D2")->GetNumber(), 0);
    // The letter is shown but counts as 0 in its place: 1000 + 200 + 0 + 4.
    EXPECT_EQ(code->GetCode(), 1204);
}

TEST_F(CodeInputFieldTest, AClearedFieldTypesNothing) {
    Play(R"([{"tap": "/Canvas/Field"}, {"keyboard": "12"}])");
    // Boxes 0 and 1 are filled, so box 2 is next and needs a third character. After the clearing,
    // "34" reaches a length of two, so neither key fills a box.
    field->SetText("");
    EXPECT_EQ(Shown(), "12");
    Play(R"([{"keyboard": "34"}])");
    EXPECT_EQ(Shown(), "12") << "the cleared text is shorter than the box being filled";
}

}  // namespace
