#include "App/Widgets/TextWithValue.h"

#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Text.h"

#include <cstdio>

void TextWithValue::Init(const std::string& text) {
    m_text = text;
    Show();
}

void TextWithValue::UpdateText() {
    ++counter;
    Show();
}

// The counter is widened before it is negated, because the lowest int has no positive int
// counterpart. Counter 5 gives "05" and 123 stays "123".
void TextWithValue::Show() {
    // At least two digits; a negative counter keeps its sign in front ("-07").
    const long long magnitude = counter < 0 ? -static_cast<long long>(counter) : counter;
    char digits[24];
    std::snprintf(digits, sizeof digits, "%s%02lld", counter < 0 ? "-" : "", magnitude);
    if (Text* label = GetComponent<Text>())
        label->SetText(digits + m_text);
}

void RegisterTextWithValue(TypeRegistry& registry) {
    registry.Register<TextWithValue>("TextWithValue")
        .Describe("A counter of at least two digits in front of a text, on the label of its node.")
        .Fields(VONTRA_FIELDS(counter, m_text))
        .Method("Init", &TextWithValue::Init)
        .Method("UpdateText", &TextWithValue::UpdateText);
}
