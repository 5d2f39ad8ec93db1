#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"

#include <cstdint>
#include <vector>

class Button;
class CurveData;
class Dropdown;
class Text;

/// Checks the learner's reading of the voltage curves: right when the machine chosen is that of
/// the faulty curve and the voltage chosen is the faulty curve's lowest voltage.
class TerminalVoltageReading : public Component {
public:
    /// Judges the two choices against the first faulty curve: `OnCorrectAnswer` when right,
    /// else `BadAnswerText` is shown (and stays shown). With no faulty curve among `curves`
    /// there is nothing to find: the answer is wrong, and an error is logged.
    void CheckAnswer();
    /// Full alpha on the curves whose `Id` is `id`, 60/255 on the others; colours kept.
    void HighlightCurve(std::int32_t id);
    /// Highlights the machine whose number is the last character of the label's text (a
    /// caption showing the machine choice); a non-digit highlights none, with a parse error.
    void HighlightCurve(Text* dropdownText);

    Ref<Button> button;
    Ref<Dropdown> voltageChoice;
    Ref<Dropdown> machineChoice;
    /// In display order.
    std::vector<Ref<CurveData>> curves;
    Ref<Text> BadAnswerText;
    Event<> OnCorrectAnswer;

protected:
    /// Listens to the button's click and highlights machine 1.
    void Start() override;

private:
    void CompareWithDropdowns(const CurveData& data);
    /// The third piece of the selected voltage option (split at spaces, "<" and ">", empty
    /// pieces kept) against `lowestVoltage` in a float's default text ("12", "12.5"). An option
    /// of fewer pieces gives an empty piece, which is no number.
    bool CorrectVoltageChosen(float lowestVoltage);
    /// The machine number after the first 7 characters of the selected machine option names a
    /// faulty curve.
    bool CorrectMachineChosen();
};
