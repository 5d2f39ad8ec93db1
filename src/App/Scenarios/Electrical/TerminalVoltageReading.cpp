/*
 * Judges two dropdown choices against a list of curves, and dims the curves that are not being
 * looked at. A click on the button leads to `CheckAnswer`, which finds the first faulty curve and
 * passes it on; the voltage is then compared with that curve, and the machine number is looked up
 * in the whole list. Both answers are cut out of the text of the selected options, so the wording
 * of those options is part of the contract: rewording one can turn a right answer into a wrong
 * one. Highlighting has no effect on the judgement.
 */
#include "App/Scenarios/Electrical/TerminalVoltageReading.h"

#include "App/Scenarios/Electrical/CurveData.h"
#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/NumberFormat.h"
#include "Platform/Services/Utf8.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Dropdown.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UILineRenderer.h"
#include "Vontra/Logging/ALogger.h"
#include "Vontra/Utils/Parser.h"

#include <string_view>

using CorvaneDevTools::Parser;

namespace {

constexpr float kDimmedAlpha = 0.23529412f;  // 60/255
/// The machine options start with a word of this many characters before the number.
constexpr std::size_t kMachinePrefixLength = 7;
/// A float's default text: general format, at most 7 significant digits.
constexpr int kFloatDigits = 7;

/// `text` without its first `count` characters (UTF-8 sequences, not bytes).
std::string_view WithoutFirstCharacters(std::string_view text, std::size_t count) {
    // `i` is a byte offset that moves one whole sequence at a time: dropping 2 characters from
    // "été" skips 3 bytes and leaves "é". A text shorter than `count` runs to its end and gives an
    // empty view.
    std::size_t i = 0;
    for (std::size_t dropped = 0; i < text.size() && dropped < count; ++dropped)
        i = Utf8::NextCharacter(text, i);
    return text.substr(i);
}

/// The last character of `text` (a whole UTF-8 sequence), or empty.
std::string_view LastCharacter(std::string_view text) { return text.substr(Utf8::LastCharacterStart(text)); }

/// The third of the pieces that spaces, "<" and ">" cut the text into (empty pieces count), or
/// empty when there are fewer.
std::string_view ThirdPiece(std::string_view text) {
    // In "U = 12 V" the cuts at offsets 1 and 3 put `start` at 4, and the next cut at 6 gives
    // "12". Neighbouring separators each cut, so "U < 12 V" has empty pieces around the "<" and
    // its third piece is empty.
    std::size_t start = 0;
    for (int piece = 0; piece < 2; ++piece) {
        const std::size_t cut = text.find_first_of(" <>", start);
        if (cut == std::string_view::npos)
            return {};
        start = cut + 1;
    }
    // When no separator follows, the search gives `npos` and the count is larger than what is
    // left, so `substr` takes the rest of the text.
    return text.substr(start, text.find_first_of(" <>", start) - start);
}

/// The text of the option selected in the dropdown; empty without one.
std::string SelectedOption(const Dropdown* dropdown) {
    if (!dropdown)
        return {};
    // The index is checked against the options because it may point at none of them; that case
    // reads as an empty choice.
    const int index = dropdown->GetValue();
    return index >= 0 && index < static_cast<int>(dropdown->options.size()) ? dropdown->options[static_cast<std::size_t>(index)]
                                                                             : std::string();
}

}  // namespace

void TerminalVoltageReading::Start() {
    if (Button* validate = button.get())
        validate->onClick.AddListener(this, &TerminalVoltageReading::CheckAnswer);
    HighlightCurve(1);
}

void TerminalVoltageReading::HighlightCurve(std::int32_t id) {
    for (const Ref<CurveData>& data : curves) {
        if (!data)
            continue;
        // The line renderer is looked up on the curve's own node; a curve without one is passed
        // over and the rest are still updated.
        UILineRenderer* line = data->GetNode().GetComponent<UILineRenderer>();
        if (!line)
            continue;
        Color color = line->GetColor();
        color.a = data->Id == id ? 1.0f : kDimmedAlpha;
        line->SetColor(color);
    }
}

void TerminalVoltageReading::HighlightCurve(Text* dropdownText) {
    if (!dropdownText)
        return;
    // Only the final character counts: a label ending in "3" highlights the curves whose `Id` is
    // 3.
    HighlightCurve(Parser::StringToInt(LastCharacter(dropdownText->GetText())));
}

void TerminalVoltageReading::CheckAnswer() {
    for (const Ref<CurveData>& data : curves)
        if (data && !data->IsCorrect) {
            // The first faulty curve in list order decides, and the return keeps the error below
            // for a list that has none.
            CompareWithDropdowns(*data);
            return;
        }
    ALogger::Scenario.LogError("No faulty curve among the curves of " + GetNode().GetName() + ": the answer can't be right",
                               this, true);
    if (BadAnswerText)
        BadAnswerText->GetNode().SetActive(true);
}

void TerminalVoltageReading::CompareWithDropdowns(const CurveData& data) {
    // The voltage is judged first; when it is wrong, the machine option is not read at all.
    if (CorrectVoltageChosen(data.LowestVoltage) && CorrectMachineChosen())
        OnCorrectAnswer.Invoke();
    else if (BadAnswerText)
        BadAnswerText->GetNode().SetActive(true);
}

bool TerminalVoltageReading::CorrectVoltageChosen(float lowestVoltage) {
    // Held in a local because `piece` is a view into it and would dangle on a temporary.
    const std::string option = SelectedOption(voltageChoice.get());
    const std::string_view piece = ThirdPiece(option);
    Parser::StringToFloat(piece);  // logs a piece that is no number; the text decides
    // Compared as text, so the option must be written just as the number is formatted: 12.5
    // matches "12.5" but not "12.50". Seven digits also hide the float's rounding: 12.1f widens to
    // about 12.1000004 and still gives "12.1".
    return piece == NumberFormat::General(static_cast<double>(lowestVoltage), kFloatDigits);
}

bool TerminalVoltageReading::CorrectMachineChosen() {
    const std::string option = SelectedOption(machineChoice.get());
    const int machine = Parser::StringToInt(WithoutFirstCharacters(option, kMachinePrefixLength));
    // The first curve with the chosen number decides; a number that belongs to no curve is a wrong
    // answer.
    for (const Ref<CurveData>& data : curves)
        if (data && data->Id == machine)
            return !data->IsCorrect;
    return false;
}

void RegisterTerminalVoltageReading(TypeRegistry& registry) {
    // The casts each pick one overload of `HighlightCurve`, whose address would be ambiguous
    // without them.
    registry.Register<TerminalVoltageReading>("TerminalVoltageReading")
        .Describe("Checks the learner's reading of the voltage curves: right when the machine chosen is that of the faulty curve and the voltage chosen is the faulty curve's lowest voltage.")
        .Fields(VONTRA_FIELDS(button, voltageChoice, machineChoice, curves, BadAnswerText, OnCorrectAnswer))
        .Method("CheckAnswer", &TerminalVoltageReading::CheckAnswer)
        .Method("HighlightCurve", static_cast<void (TerminalVoltageReading::*)(std::int32_t)>(&TerminalVoltageReading::HighlightCurve))
        .Method("HighlightCurve", static_cast<void (TerminalVoltageReading::*)(Text*)>(&TerminalVoltageReading::HighlightCurve));
}
