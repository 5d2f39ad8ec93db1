#include "Platform/Host/UISteps.h"

#include "Platform/Core/Node.h"
#include "Platform/Host/InputSteps.h"
#include "Platform/Services/Utf8.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <string>

using nlohmann::json;

namespace {

Error Invalid(std::string message) { return Error{ErrorCode::InvalidInput, std::move(message), {}}; }

/// The first shown node at or below `node` with a label that reads `text`, depth first.
Node* ShownWithText(Node& node, const std::string& text) {
    if (!node.ActiveInHierarchy())
        return nullptr;
    if (const Text* label = node.GetComponent<Text>(); label && label->GetText() == text)
        return &node;
    for (const auto& child : node.Children())
        if (Node* found = ShownWithText(*child, text))
            return found;
    return nullptr;
}

/// The centre of a shown UI element, by path or by the text of its label below a node
/// ({"text": t, "in": path}), or a screen point [x, y].
Error ElementPoint(const json& value, Vector2& point) {
    if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number()) {
        point = {value[0].get<float>(), value[1].get<float>()};
        return {};
    }
    Node* node = nullptr;
    std::string path;
    if (value.is_object() && value.contains("text") && value["text"].is_string() && value.contains("in") &&
        value["in"].is_string()) {
        path = value["in"].get<std::string>();
        Node* under = PlayScript::FindNode(path);
        if (!under)
            return Invalid("no node at \"" + path + "\"");
        const std::string text = value["text"].get<std::string>();
        node = ShownWithText(*under, text);
        if (!node)
            return Invalid("no label reading \"" + text + "\" is shown below \"" + path + "\"");
    } else if (value.is_string()) {
        path = value.get<std::string>();
        node = PlayScript::FindNode(path);
        if (!node)
            return Invalid("no node at \"" + path + "\"");
    } else {
        return Invalid("a UI element is given by its path, by {\"text\": label, \"in\": path}, a screen point as [x, y]");
    }
    if (!node->ActiveInHierarchy())
        return Invalid("\"" + path + "\" is not shown");
    const Rect rect = RectTransform::ScreenRectOf(*node);
    point = {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    return {};
}

/// The touch a step makes, worked out in its first frame (the elements may move meanwhile).
std::map<const json*, json>& Touches() {
    static std::map<const json*, json> touches;
    return touches;
}

Error RunTouch(const json& step, const PlayScript::Progress& progress, bool& done, const std::function<Error(json&)>& make) {
    std::map<const json*, json>& touches = Touches();
    if (progress.frame == 0) {
        json touch;
        if (Error error = make(touch)) {
            touches.erase(&step);
            return error;
        }
        touches[&step] = std::move(touch);
    }
    auto it = touches.find(&step);
    if (it == touches.end())
        return Invalid("the touch of this step was lost");
    Error error = RunTouchStep(it->second, progress, done);
    if (error || done)
        touches.erase(it);
    return error;
}

json PointJson(Vector2 point) { return json::array({point.x, point.y}); }

/// Taps a UI element: the finger goes down on its centre and is lifted in the next frame.
Error TapStep(const json& step, const PlayScript::Progress& progress, bool& done) {
    return RunTouch(step, progress, done, [&](json& touch) {
        Vector2 point;
        if (Error error = ElementPoint(step["tap"], point))
            return error;
        touch = {{"touch", PointJson(point)}, {"finger", step.value("finger", 0)}};
        return Error{};
    });
}

/// Drags from an element to another (or a screen point) in `frames` even moves, then lifts.
Error DragStep(const json& step, const PlayScript::Progress& progress, bool& done) {
    return RunTouch(step, progress, done, [&](json& touch) {
        if (!step.contains("to"))
            return Invalid("\"drag\" needs \"to\": the element or screen point where the finger is lifted");
        if (Error error = StepLimits::FromSettings().CheckFrames(step))
            return error;
        Vector2 from, to;
        if (Error error = ElementPoint(step["drag"], from))
            return error;
        if (Error error = ElementPoint(step["to"], to))
            return error;
        const int frames = step.value("frames", 10);
        json path = json::array();
        for (int i = 1; i <= frames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            path.push_back(PointJson({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}));
        }
        touch = {{"touch", PointJson(from)}, {"path", std::move(path)}, {"finger", step.value("finger", 0)}};
        return Error{};
    });
}

/// Types on the on-screen keyboard of the field being edited, one character per frame; with
/// "submit", presses "done" after the last one. The step ends early when the field closes.
/// Each frame goes on from where the last one stopped: typing is work in proportion to the text.
Error KeyboardStep(const json& step, const PlayScript::Progress& progress, bool& done) {
    if (!step["keyboard"].is_string())
        return Invalid("\"keyboard\" is the text to type");
    const std::string& text = step["keyboard"].get_ref<const std::string&>();
    // Where the last frame of this step stopped in the text.
    static struct {
        int frame = -1;
        std::size_t size = 0;
        std::size_t at = 0;
    } typed;
    if (progress.frame == 0) {
        const StepLimits limits = StepLimits::FromSettings();
        std::size_t characters = 0;
        for (std::size_t at = 0; at < text.size(); at += Utf8::CharacterLength(static_cast<unsigned char>(text[at])))
            ++characters;
        if (characters > limits.maxTypedCharacters)
            return Invalid("\"keyboard\" has " + std::to_string(characters) + " characters, more than the " +
                           std::to_string(limits.maxTypedCharacters) +
                           " a keyboard step may type (playscript.maxTypedCharacters)");
    }
    InputField* field = InputField::Focused();
    if (!field) {
        if (progress.frame == 0)
            return Invalid("no input field is being edited: tap one first");
        done = true;  // the field closed while typing
        return {};
    }
    // The character of this frame: the one after those typed in earlier frames.
    std::size_t at = 0;
    if (progress.frame > 0 && typed.frame + 1 == progress.frame && typed.size == text.size()) {
        at = typed.at;
    } else {
        for (int i = 0; i < progress.frame && at < text.size(); ++i)
            at += Utf8::CharacterLength(static_cast<unsigned char>(text[at]));
    }
    if (at >= text.size()) {
        typed.frame = -1;
        if (step.value("submit", false))
            field->Submit();
        done = true;
        return {};
    }
    const std::size_t length = std::min<std::size_t>(Utf8::CharacterLength(static_cast<unsigned char>(text[at])),
                                                     text.size() - at);
    typed = {progress.frame, text.size(), at + length};
    field->TypeKey(text.substr(at, length));
    return {};
}

}  // namespace

void RegisterUISteps() {
    PlayScript::RegisterLastingStep("tap", TapStep, {"finger"});
    PlayScript::RegisterLastingStep("drag", DragStep, {"to", "frames", "finger"});
    PlayScript::RegisterLastingStep("keyboard", KeyboardStep, {"submit"});
}
