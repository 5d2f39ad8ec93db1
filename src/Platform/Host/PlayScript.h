#pragma once

#include "Platform/Core/Error.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Host;
class Node;

/// A timed list of steps run by the frame loop at its input step: call an operation on a
/// component found by path, set a field, load a scene, wait a time or until a condition holds
/// (with a time-out), and expect a condition (failing the run). See docs/play-script.md.
class PlayScript {
public:
    /// Runs one step of a kind added by another library; returns an error to fail the run.
    using StepHandler = std::function<Error(const nlohmann::json& step)>;
    /// Adds a step kind, named by the key that introduces it ("showCode", "click"…).
    static void RegisterStep(const std::string& key, StepHandler handler);
    /// How far a lasting step has come: the calls before this one, and the frame-loop seconds
    /// since its first call.
    struct Progress {
        int frame = 0;
        double elapsed = 0.0;
    };
    /// A step that lasts several frames (a touch held or slid along a path): called at the input
    /// step of every frame from the one its turn comes; it sets `done` in the call after which the
    /// script goes on (within the same frame).
    using LastingStepHandler = std::function<Error(const nlohmann::json& step, const Progress& progress, bool& done)>;
    static void RegisterLastingStep(const std::string& key, LastingStepHandler handler);
    /// The same, naming the keys the step takes beside its own and "after": a step of this kind
    /// with any other key is refused when the script is read (a misspelt option would otherwise
    /// be passed over and its default used).
    static void RegisterStep(const std::string& key, StepHandler handler, std::vector<std::string> options);
    static void RegisterLastingStep(const std::string& key, LastingStepHandler handler,
                                    std::vector<std::string> options);

    /// A kind of step: the key that introduces it and the other keys it takes ("after" aside);
    /// `optionsKnown` is false for a kind registered without its options (any key is let through).
    struct StepKind {
        std::string key;
        std::vector<std::string> options;
        bool optionsKnown = false;
    };
    /// The built-in kinds and those other libraries registered, by key.
    static std::vector<StepKind> StepKinds();
    /// What is wrong with the keys of a step of this kind: the first it doesn't take, with the
    /// nearest one it does; empty when nothing is (or the kind's options aren't known).
    static std::string OptionProblem(const std::string& kind, const nlohmann::json& step);
    /// The JSON schema of play scripts, from the step kinds.
    static nlohmann::json Schema();

    /// A node of the loaded scenes by path ("/Root/Child"), its name matched with or without the
    /// prefix a task gives it; null when none. For step kinds of other libraries.
    static Node* FindNode(std::string_view path);

    /// Reads a script; errors name the file and the place.
    static Result<std::shared_ptr<PlayScript>> Load(const std::filesystem::path& file);
    static Result<std::shared_ptr<PlayScript>> Parse(const std::string& text, const std::string& displayPath);

    ~PlayScript();

    /// Hooks the script into the host's frame loop; it starts at the next frame.
    void Attach(Host& host);
    void Detach();

    /// Called as each step begins to run (after its delay), with its number from 1, its kind and
    /// the step as written.
    using StepObserver = std::function<void(int number, const std::string& kind, const nlohmann::json& step)>;
    void ObserveSteps(StepObserver observer) { _observer = std::move(observer); }

    bool IsFinished() const { return _finished; }
    /// Set when a step failed (an expectation, a time-out, a bad path): the run has failed.
    const std::optional<std::string>& Failure() const { return _failure; }
    int StepCount() const;
    int CurrentStep() const { return _next; }

    class LogWatch;

private:
    struct Step;
    PlayScript();
    static Result<std::shared_ptr<PlayScript>> FromDocument(const nlohmann::json& document, const std::string& displayPath);
    void RunDue();
    /// Runs the step; false when it must wait (and keeps it current).
    bool RunStep(Step& step);
    /// A step on one object of the scene: call, set, click or type.
    void RunObjectStep(const Step& step, const nlohmann::json& value);
    void Fail(const Step& step, const std::string& message);

    std::string _displayPath;
    std::vector<std::unique_ptr<Step>> _steps;
    std::unique_ptr<LogWatch> _log;
    Host* _host = nullptr;
    int _hookId = 0;
    int _next = 0;
    double _stepStartedAt = -1.0;
    bool _announced = false;
    StepObserver _observer;
    bool _finished = false;
    std::optional<std::string> _failure;
};
