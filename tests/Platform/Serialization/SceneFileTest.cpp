/*
 * Loads scenes from JSON text and checks the nodes, references and event listeners they produce,
 * or the error they stop with. The fixture registers a Sample component, feeds text to a Host
 * through InlineScenes, and the tests then read the active scene back. Rejected documents are kept
 * in two tables, and each is loaded over a good scene that has to survive it. Later tests cover
 * limits on nesting and expansion, events that call themselves, persistent nodes, settings in
 * texts and access to single fields.
 */
#include "Platform/Host/PlatformTypes.h"
#include "Platform/Serialization/SceneFile.h"

#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Log/LogCapture.h"
#include "Platform/Serialization/JsonDocument.h"
#include "Platform/Serialization/NodeTemplate.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/Application.h"
#include "Platform/UI/Button.h"
#include "Support/ChildProcess.h"
#include "Support/InlineScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <string_view>

namespace {

enum class Mode { Off, Slow, Fast };
// Scene text writes a Mode by these names, so "Fast" loads as Mode::Fast. The error for an unknown
// name lists them in this order, and a test expects "Off, Slow, Fast".
VONTRA_ENUM_NAMES(Mode, Off, Slow, Fast)

/// A component with a field of each kind the format knows.
class Sample : public Component {
public:
    bool flag = false;
    // Tests rely on this default: one Bump on an untouched Sample must give 4, and the bound in
    // the event loop test starts from 3.
    int count = 3;
    float ratio = 0.5f;
    std::string label = "default";
    Vector3 offset;
    Quaternion turn;
    Color tint = Color::white();
    Mode mode = Mode::Off;
    Ref<Node> target;
    Ref<Sample> peer;
    std::vector<Ref<Sample>> peers;
    std::vector<int> numbers;
    NodeTemplate marker;
    Event<> onPoke;
    Event<std::string> onText;

    void Poke() { onPoke.Invoke(); }
    void Say(const std::string& text) { said.push_back(text); }
    void Bump() { ++count; }
    // Keeps the texts in call order, so a test can tell which listener ran first.
    std::vector<std::string> said;

protected:
    // Records what Awake could see. The result is false only when peers has entries but peer
    // doesn't resolve, so a Sample that loads without references still reports true.
    void Awake() override { awakeSawPeer = static_cast<bool>(peer) || peers.empty(); }

public:
    bool awakeSawPeer = false;
};

// Has to run before a scene naming Sample is loaded. The platform types come along because scenes
// here also use Button and the SetActive operation of Node.
void RegisterSample() {
    RegisterPlatformTypes();
    // Both names work as a component "type" in scene text, and error messages use the first. The
    // strings below are the keys and operations a scene may name. Their order shows in messages
    // too: the unknown field error is expected to begin its list with "flag, count".
    TypeRegistry::Instance()
        .Register<Sample>("Sample", "Tests.Sample")
        .Field("flag", &Sample::flag)
        .Field("count", &Sample::count)
        .Field("ratio", &Sample::ratio)
        .Field("label", &Sample::label)
        .Field("offset", &Sample::offset)
        .Field("turn", &Sample::turn)
        .Field("tint", &Sample::tint)
        .Field("mode", &Sample::mode)
        .Field("target", &Sample::target)
        .Field("peer", &Sample::peer)
        .Field("peers", &Sample::peers)
        .Field("numbers", &Sample::numbers)
        .Field("marker", &Sample::marker)
        .Field("onPoke", &Sample::onPoke)
        .Field("onText", &Sample::onText)
        .Method("Poke", &Sample::Poke)
        .Method("Say", &Sample::Say)
        .Method("Bump", &Sample::Bump);
}

class SceneFileTest : public testing::Test {
protected:
    // Runs anew for every test, so the registration is repeated within one process and has to
    // tolerate that. The members are already constructed when the body runs, but no scene has been
    // loaded yet.
    SceneFileTest() : scenes(host) { RegisterSample(); }

    // An Error that converts to true means failure, so tests write ASSERT_FALSE around a load that
    // should succeed. The path given here is the file name that errors are expected to mention.
    Error Load(const std::string& text) { return scenes.Load("scenes/test.scene.json", text); }
    // Dereferences without checking: the path must lead to a node that has a Sample. The reference
    // belongs to the active scene, so fetch it again after another successful Load.
    Sample& At(const std::string& path) { return *host.ActiveScene()->Find(path)->GetComponent<Sample>(); }

    // Declared before scenes because scenes is constructed from it. Members are destroyed in
    // reverse order, so the host also outlives scenes.
    Host host;
    InlineScenes scenes;
};

TEST_F(SceneFileTest, ReadsEveryFieldKindNodesAndTransforms) {
    Error error = Load(R"({
      "name": "Workshop",
      "templates": {"Marker": {"name": "Marker", "components": [{"type": "Sample", "label": "marker", "peer": "."}]}},
      "nodes": [
        {"name": "Root", "tag": "Player", "layer": 3, "position": [1, 2, 3], "euler": [0, 90, 0], "scale": 2,
         "components": [{"type": "Sample", "flag": true, "count": 7, "ratio": 1.25, "label": "hi",
                         "offset": [0, 1, 0], "turn": {"euler": [10, 0, 0]}, "tint": "#FF000080", "mode": "Fast",
                         "target": "Child", "peer": "/Other#Sample", "peers": ["/Other", "Child"],
                         "numbers": [1, 2, 3], "marker": "Marker",
                         "onPoke": [{"target": "/Other", "call": "Bump"},
                                    {"target": "Child", "call": "SetActive", "arg": false}],
                         "onText": [{"target": "/Other", "call": "Say", "dynamic": true},
                                    {"target": "/Other", "call": "Say", "arg": "static"}]}],
         "children": [{"name": "Child", "components": [{"type": "Tests.Sample", "enabled": false}]}]},
        {"name": "Other", "active": false, "components": [{"type": "Sample"}]}
      ]})");
    // Stops the test here on failure, since everything below dereferences nodes this document
    // creates.
    ASSERT_FALSE(error) << error.ToString();
    Scene& scene = *host.ActiveScene();
    EXPECT_EQ(scene.name, "Workshop");
    Node& root = *scene.Find("Root");
    EXPECT_EQ(root.tag, "Player");
    EXPECT_EQ(root.layer, 3);
    EXPECT_EQ(root.GetPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(root.localScale, Vector3(2, 2, 2));
    // A turn of 90 degrees about the y axis carries the forward direction onto the right one.
    EXPECT_EQ(root.Forward(), Vector3::right());
    Sample& sample = At("Root");
    EXPECT_TRUE(sample.flag);
    EXPECT_EQ(sample.count, 7);
    EXPECT_FLOAT_EQ(sample.ratio, 1.25f);
    EXPECT_EQ(sample.label, "hi");
    EXPECT_EQ(sample.turn, Quaternion::Euler(10, 0, 0));
    // The last two hex digits of "#FF000080" are the alpha: 0x80 is 128, and 128 / 255 is about
    // 0.502.
    EXPECT_NEAR(sample.tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(sample.mode, Mode::Fast);
    EXPECT_EQ(sample.target.get(), scene.Find("Root/Child"));
    // Other comes later in the document than Root, so this reference can only be resolved once the
    // nodes exist. The leading slash starts at the scene's roots, while "Child" is looked up below
    // the node holding the component.
    EXPECT_EQ(sample.peer.get(), &At("Other"));
    ASSERT_EQ(sample.peers.size(), 2u);
    EXPECT_EQ(sample.peers[1].get(), &At("Root/Child"));
    EXPECT_EQ(sample.numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(At("Root/Child").enabled());
    EXPECT_FALSE(scene.Find("Other")->ActiveSelf());
    EXPECT_TRUE(sample.awakeSawPeer) << "references resolve before any Awake";

    // Runs both onPoke listeners: Bump raises Other's count from its default 3 to 4, although
    // Other is inactive, and SetActive switches Child off with the stored argument false.
    sample.Poke();
    EXPECT_EQ(At("Other").count, 4);
    EXPECT_FALSE(scene.Find("Root/Child")->ActiveSelf());
    // The first listener is marked dynamic and receives the invoked text. The second ignores it
    // and passes its stored "static", so Other hears both texts in listener order.
    sample.onText.Invoke("dynamic");
    EXPECT_EQ(At("Other").said, (std::vector<std::string>{"dynamic", "static"}));

    // The template instantiates fresh nodes whose references point into the copy.
    Node* copy = Instantiate(sample.marker, &root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Sample>()->label, "marker");
    // The template's peer is ".", the node itself, so it has to point at the Sample of this copy
    // and not at one shared between copies.
    EXPECT_EQ(copy->GetComponent<Sample>()->peer.get(), copy->GetComponent<Sample>());
    Node* second = Instantiate(sample.marker, Vector3(0, 0, 5), Quaternion::identity());
    EXPECT_NE(second->GetComponent<Sample>(), copy->GetComponent<Sample>());
    EXPECT_EQ(second->GetPosition(), Vector3(0, 0, 5));
}

// The members are views, which suits the table below: its texts are literals that live as long as
// the program. The two expected strings are searched for as fragments, so an entry may leave out
// the rest of a long message.
struct BadScene {
    std::string_view what;
    std::string_view text;
    std::string_view where;    // expected in the error's place
    std::string_view message;  // expected in the error's message
};

// Each entry has one mistake, and its place is a path into the JSON with array indexes from 0. The
// malformed entry is reported by line and column instead: on its second line the first comma is at
// column 15 and the stray one at 16. A node without a name shows up as "Node", which gives
// "/Node/B" for the child of an unnamed root. Changing the wording of an error, or the
// registration order of Sample's members, means updating the fragments here.
constexpr BadScene kBadScenes[] = {
    {"malformed JSON", "{\"nodes\": [\n  {\"name\": \"A\",,}\n]}", "at line 2, column 16", "not valid JSON"},
    {"not an object", "[1, 2]", "at /", "expected a scene"},
    {"no nodes", "{\"name\": \"x\"}", "at /", "a scene needs \"nodes\""},
    {"unknown top-level key", "{\"nodes\": [], \"node\": []}", "at /node", "unknown key \"node\""},
    {"unknown component type", R"({"nodes": [{"name": "A", "components": [{"type": "Nope"}]}]})",
     "at /nodes/0/components/0/type (node \"/A\")", "unknown component type \"Nope\""},
    {"unknown field", R"({"nodes": [{"name": "A", "components": [{"type": "Sample", "cont": 1}]}]})",
     "at /nodes/0/components/0/cont", "unknown field \"cont\" of Sample (fields: flag, count"},
    {"wrong value type", R"({"nodes": [{"children": [{"name": "B", "components": [{"type": "Sample", "flag": "yes"}]}]}]})",
     "at /nodes/0/children/0/components/0/flag (node \"/Node/B\")", "expected a flag (true or false), found a text (\"yes\")"},
    {"integer out of range", R"({"nodes": [{"components": [{"type": "Sample", "count": 1e10}]}]})", "/count",
     "expected an integer"},
    {"reference to nothing", R"({"nodes": [{"name": "A", "components": [{"type": "Sample", "target": "/Missing"}]}]})",
     "at /nodes/0/components/0/target", "the reference \"/Missing\" names nothing: no node at \"/Missing\""},
    {"reference of the wrong type", R"({"nodes": [{"name": "A", "components": [{"type": "Sample", "peer": "/B"}]}, {"name": "B"}]})",
     "/peer", "the node \"/B\" has no Sample"},
    {"listener to an unknown operation", R"({"nodes": [{"name": "A", "components": [{"type": "Sample", "onPoke": [{"target": ".", "call": "Explode"}]}]}]})",
     "/onPoke/0", "\".\" has no operation \"Explode\"; its operations: SetActive(a flag) of Node, Poke() of Sample"},
    {"listener to a misspelt operation", R"({"nodes": [{"name": "A", "components": [{"type": "Sample", "onPoke": [{"target": "/A#Sample", "call": "Poek"}]}]}]})",
     "/onPoke/0", "\"/A#Sample\" has no operation \"Poek\" (did you mean \"Poke\"?); its operations: Poke() of Sample"},
    {"listener without the argument", R"({"nodes": [{"name": "A", "components": [{"type": "Sample", "onPoke": [{"target": "/A#Sample", "call": "Say"}]}]}]})",
     "/onPoke/0", "\"Say\" of \"/A#Sample\" takes 1 argument, not 0; its operations: "},
    {"enum name", R"({"nodes": [{"components": [{"type": "Sample", "mode": "Medium"}]}]})", "/mode",
     "\"Medium\" is not a value of Mode (known: Off, Slow, Fast)"},
    {"vector size", R"({"nodes": [{"position": [1, 2]}]})", "at /nodes/0/position", "expected a 3D vector"},
    {"unknown template", R"({"nodes": [{"components": [{"type": "Sample", "marker": "Ghost"}]}]})", "/marker",
     "no template named \"Ghost\""},
};

TEST_F(SceneFileTest, ABadSceneStopsTheLoadWithOneErrorNamingFileAndPlace) {
    // Every bad document is loaded over this scene, so its name and its node show whether a failed
    // load left the active scene alone.
    ASSERT_FALSE(Load(R"({"name": "Good", "nodes": [{"name": "Keep", "components": [{"type": "Sample"}]}]})"));
    for (const BadScene& bad : kBadScenes) {
        SCOPED_TRACE(bad.what);
        // Created anew for each entry, so the count of one below covers this load only.
        LogCapture log;
        Error error = Load(std::string(bad.text));
        ASSERT_TRUE(error);
        EXPECT_NE(error.where.find("scenes/test.scene.json"), std::string::npos) << error.ToString();
        EXPECT_NE(error.where.find(bad.where), std::string::npos) << error.ToString();
        EXPECT_NE(error.message.find(bad.message), std::string::npos) << error.ToString();
        EXPECT_EQ(log.Count("Scene couldn't be loaded"), 1);
        // Nothing half-loaded: the scene before stays.
        EXPECT_EQ(host.ActiveScene()->name, "Good");
        EXPECT_NE(host.ActiveScene()->Find("Keep"), nullptr);
        // The host holds the failure as well, apart from the Error that Load returned.
        EXPECT_TRUE(host.TakeLoadError());
    }
}

// ---------------------------------------------------------------------------------------------
// Hostile documents: numbers JSON can't hold, nesting, template cycles and expansion bombs

std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
    // Repeats open and close around inner: depth 2 with "[", "x" and "]" gives "[[x]]". With depth
    // 0 only inner is left.
    std::string text;
    text.reserve(depth * (open.size() + close.size()) + inner.size());
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

/// Templates C0 … C(length-1), each a node whose child is built from the next.
std::string TemplateChain(int length) {
    std::string templates;
    // Length 2 gives C0 with a child built from C1, and C1 with an empty child list that ends the
    // chain. The separator is written before every entry but the first, because JSON allows no
    // trailing comma.
    for (int i = 0; i < length; ++i)
        templates += std::string(i ? ", " : "") + "\"C" + std::to_string(i) + "\": {\"children\": [" +
                     (i + 1 < length ? "{\"template\": \"C" + std::to_string(i + 1) + "\"}" : std::string()) + "]}";
    return "{\"templates\": {" + templates + "}, \"nodes\": [{\"template\": \"C0\"}]}";
}

// Owns its strings, unlike BadScene, because many of these documents are put together at run time.
struct HostileScene {
    std::string what;
    std::string text;
    std::string where;
    std::string message;
};

std::vector<HostileScene> HostileScenes() {
    // Wraps the given fields in a scene with one Sample. The text before them is 59 characters
    // long, so in "ratio": 1e400 the number starts at column 69, as the first entry below expects.
    auto sample = [](const std::string& fields) {
        return R"({"nodes": [{"name": "A", "components": [{"type": "Sample", )" + fields + "}]}]}";
    };
    // The numbers sit just past a boundary. 18446744073709551616 is 2^64 and fits no 64-bit
    // integer, so it isn't taken as an integer at all; one less is an integer, but too large for
    // count. 4294967296 is 2^32 and would turn into 0, Mode::Off, if cut to 32 bits. In the chain
    // of 40, C0 to C31 are the 32 levels allowed, and C31 fails by asking for C32. The oversized
    // name alone has maxBytes characters, so the document exceeds the limit whatever its value.
    return {
        {"a number past double", sample(R"("ratio": 1e400)"), "line 1, column 69", "number overflow parsing '1e400'"},
        {"a number past float", sample(R"("ratio": 1e300)"), "/components/0/ratio", "the number 1e+300 is out of range"},
        {"an integer past 64 bits", sample(R"("count": 18446744073709551616)"), "/count", "expected an integer"},
        {"the largest unsigned integer", sample(R"("count": 18446744073709551615)"), "/count",
         "the integer 18446744073709551615 is out of range"},
        {"an enumeration past int", sample(R"("mode": 4294967296)"), "/mode", "out of range"},
        {"a scale past float", R"({"nodes": [{"scale": 1e39}]})", "/nodes/0/scale", "out of range"},
        {"a template naming itself", R"({"templates": {"A": {"template": "A"}}, "nodes": [{"template": "A"}]})",
         "(template A)", "the template \"A\" expands itself: A -> A"},
        {"two templates naming each other",
         R"({"templates": {"A": {"children": [{"template": "B"}]}, "B": {"children": [{"template": "A"}]}},
             "nodes": [{"template": "A"}]})",
         "(template B)", "the template \"A\" expands itself: A -> B -> A"},
        {"a long template chain", TemplateChain(40), "(template C31)", "templates nest deeper than 32 levels"},
        {"100,000 nested children", "{\"nodes\": [" + Nested(100000, "{\"children\": [", "", "]}") + "]}",
         "line 1, column", "nest deeper than 256 levels"},
        {"a document past the size limit",
         "{\"nodes\": [], \"name\": \"" + std::string(JsonLimits{}.maxBytes, 'x') + "\"}", "scenes/test.scene.json",
         "the document is too large"},
    };
}

TEST_F(SceneFileTest, HostileDocumentsFailWithAClearErrorInsteadOfEndingTheProgram) {
    ASSERT_FALSE(Load(R"({"name": "Good", "nodes": [{"name": "Keep"}]})"));
    for (const HostileScene& bad : HostileScenes()) {
        SCOPED_TRACE(bad.what);
        // Returning from this call at all is part of the check: endless template expansion or
        // unbounded recursion would end the test program here.
        Error error = Load(bad.text);
        ASSERT_TRUE(error);
        EXPECT_NE(error.where.find("scenes/test.scene.json"), std::string::npos) << error.ToString();
        EXPECT_NE(error.where.find(bad.where), std::string::npos) << error.ToString();
        EXPECT_NE(error.message.find(bad.message), std::string::npos) << error.ToString();
        EXPECT_EQ(host.ActiveScene()->name, "Good");
        EXPECT_TRUE(host.TakeLoadError());
    }
}

TEST_F(SceneFileTest, DeepButBoundedDocumentsStillLoad) {
    // 120 nested nodes (240 JSON levels) and a 31-template chain are within the limits.
    ASSERT_FALSE(Load("{\"name\": \"Deep\", \"nodes\": [" + Nested(119, "{\"children\": [", "{\"name\": \"Leaf\"}", "]}") +
                      "]}"));
    Node* node = host.ActiveScene()->GetRootNodes().front().get();
    // Counting starts at 1 for the root and adds one per step down: 119 wrappers and the leaf give
    // 120.
    int depth = 1;
    for (; !node->Children().empty(); ++depth)
        node = node->Children().front().get();
    EXPECT_EQ(depth, 120);
    EXPECT_EQ(node->GetName(), "Leaf");
    ASSERT_FALSE(Load(TemplateChain(31)));
    // Three levels with ten children each make 1 + 10 + 100 = 111 nodes, far below the limit of
    // 100000, so reusing templates is not refused in itself.
    ASSERT_FALSE(Load(TemplateExpansionBomb(3, 10))) << "111 nodes from templates is no bomb";
}

TEST_F(SceneFileTest, AnExpansionBombIsStoppedWithinBoundedMemory) {
    const std::string bomb = TemplateExpansionBomb(9, 10);  // 10^8 nodes if nothing stopped it
    constexpr std::size_t kMiB = 1024 * 1024;
    // This child does no work, so its peak is what a child process costs before any loading. The
    // limits below are added to it and not set as fixed sizes.
    ProcessTesting::ChildOutcome baseline = ProcessTesting::RunInChild([] { return true; }, 4096 * kMiB);
    // The load runs in a child process so that exhausting memory ends the child and not the test
    // run. The cap of 1024 MiB above the baseline is looser than the 512 MiB checked at the end,
    // so a moderate excess is reported as a number and not as a crash.
    ProcessTesting::ChildOutcome outcome = ProcessTesting::RunInChild(
        [&] {
            Error error = Load(bomb);
            return error.message.find("the document expands to more than 100000 nodes") != std::string::npos &&
                   error.where.find("scenes/test.scene.json (template T") != std::string::npos;
        },
        baseline.peakBytes + 1024 * kMiB);
    // Has to come before the status check, which means something only if the child exited by
    // itself.
    ASSERT_TRUE(outcome.exited) << "the child ran out of memory or crashed";
    EXPECT_EQ(outcome.status, 0) << "the bomb was not refused";
    EXPECT_LT(outcome.peakBytes, baseline.peakBytes + 512 * kMiB);
}

TEST_F(SceneFileTest, InstantiatingACyclicTemplateLogsTheChainAndBuildsNothing) {
    // Loading succeeds although Loop contains itself: no node of the scene is built from it, and
    // the marker field merely names it. The cycle is met when Instantiate expands the template.
    ASSERT_FALSE(Load(R"({"templates": {"Loop": {"name": "Loop", "children": [{"template": "Loop"}]}},
                          "nodes": [{"name": "A", "components": [{"type": "Sample", "marker": "Loop"}]}]})"));
    LogCapture log;
    EXPECT_EQ(Instantiate(At("A").marker), nullptr);
    EXPECT_TRUE(log.Contains("the template \"Loop\" expands itself: Loop -> Loop")) << log.Text();
    // Only A is left at the root, so the failed expansion added no partial node there.
    EXPECT_EQ(host.ActiveScene()->GetRootNodes().size(), 1u);
}

TEST_F(SceneFileTest, ListenersThatCallTheirOwnEventBackAreStoppedWithOneError) {
    // The named member is the text by which the log has to identify the Event that was stopped.
    struct Loop {
        const char* what;
        const char* scene;
        const char* named;
    };
    const Loop kLoops[] = {
        {"a listener calling its own Event",
         R"({"nodes": [{"name": "A", "components": [{"type": "Sample", "onPoke": [{"target": ".", "call": "Poke"}]}]}]})",
         "the Event /A onPoke"},
        {"two Events calling each other, twice each",
         R"({"nodes": [
              {"name": "A", "components": [{"type": "Sample", "onPoke": [
                {"target": "/B", "call": "Poke"}, {"target": "/B", "call": "Poke"}, {"target": ".", "call": "Bump"}]}]},
              {"name": "B", "components": [{"type": "Sample", "onPoke": [
                {"target": "/A", "call": "Poke"}, {"target": "/A", "call": "Poke"}]}]}]})",
         "the Event /A onPoke"},
    };
    // In the second scene each Poke calls the other side twice, so following every branch would
    // double the work at each level. The 64 level limit alone wouldn't keep that finite in
    // practice; the whole cascade has to end once the limit is hit.
    for (const Loop& loop : kLoops) {
        SCOPED_TRACE(loop.what);
        ASSERT_FALSE(Load(loop.scene));
        LogCapture log;
        At("A").Poke();
        EXPECT_EQ(log.Count("was invoked again from its own listeners 64 levels deep: stopped"), 1) << log.Text();
        EXPECT_TRUE(log.Contains(loop.named)) << log.Text();
        // Once stopped, the invocations still running end without coming back: the work stays linear.
        EXPECT_LT(At("A").count, 3 + 2 * kMaxEventReentry);
        // The Event works again afterwards.
        log.Clear();
        // A second full cascade with exactly one new message shows that the stopped state was
        // reset after the first.
        At("A").Poke();
        EXPECT_EQ(log.Count("stopped"), 1);
    }
}

TEST_F(SceneFileTest, TwoButtonsWhoseClicksClickEachOtherStopWithOneError) {
    ASSERT_FALSE(Load(R"({"nodes": [
        {"name": "A", "components": [{"type": "Button", "onClick": [{"target": "/B", "call": "Click"}]}]},
        {"name": "B", "components": [{"type": "Button", "onClick": [{"target": "/A", "call": "Click"}]}]}]})"));
    LogCapture log;
    host.ActiveScene()->Find("A")->GetComponent<Button>()->Click();
    EXPECT_EQ(log.Count("was invoked again from its own listeners 64 levels deep: stopped"), 1) << log.Text();
    // Either name will do, because the test doesn't fix which of the two Events reaches the limit
    // first.
    EXPECT_TRUE(log.Contains("the Event /A onClick") || log.Contains("the Event /B onClick")) << log.Text();
}

TEST_F(SceneFileTest, LoadReplacesTheScenesButKeepsPersistentNodes) {
    ASSERT_FALSE(Load(R"({"name": "One", "nodes": [{"name": "Keeper", "components": [{"type": "Sample"}]}, {"name": "Gone"}]})"));
    Node* keeper = host.ActiveScene()->Find("Keeper");
    // From here on keeper stays usable as a plain pointer across the next load. Gone gets no such
    // protection, so it is held by a Ref, which can be tested after its node is destroyed.
    Object::DontDestroyOnLoad(keeper);
    Ref<Node> gone(host.ActiveScene()->Find("Gone"));
    int loaded = 0;
    // Added after the first load, so only the second one is counted. The lambda refers to a local
    // variable while the host outlives the test body, so no load may follow once this test
    // returns.
    host.SceneLoaded().AddListener(this, "count", [&](Scene& scene, LoadSceneMode) {
        ++loaded;
        EXPECT_EQ(scene.name, "Two");
    });
    ASSERT_FALSE(Load(R"({"name": "Two", "nodes": [{"name": "New"}]})"));
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(gone);
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "Two");
    // The kept node has moved out of the replaced scene into the host's persistent one, with its
    // component still active.
    EXPECT_EQ(keeper->GetScene(), &host.PersistentScene());
    EXPECT_TRUE(keeper->GetComponent<Sample>()->IsActiveAndEnabled());
}

TEST_F(SceneFileTest, TextsTakeDeploymentSettings) {
    // Set before the load, since the placeholder is replaced while the text field is read:
    // "${tests.label}!" becomes "from the host!", and the characters around it stay.
    Application::SetSetting("tests.label", "from the host");
    ASSERT_FALSE(Load(R"({"nodes": [{"name": "A", "components": [{"type": "Sample", "label": "${tests.label}!"}]}]})"));
    EXPECT_EQ(At("A").label, "from the host!");
}

TEST_F(SceneFileTest, PlayScriptFieldAccess) {
    ASSERT_FALSE(Load(R"({"nodes": [{"name": "A", "components": [{"type": "Sample"}]}, {"name": "B"}]})"));
    Sample& sample = At("A");
    // SetField takes the value as JSON text and returns an Error, so false means it worked. A
    // reference therefore needs its own quotes inside the C++ string, as in the "/B" below.
    EXPECT_FALSE(SceneFile::SetField(sample, "count", "12"));
    EXPECT_EQ(sample.count, 12);
    EXPECT_FALSE(SceneFile::SetField(sample, "target", "\"/B\""));
    EXPECT_EQ(sample.target.get(), host.ActiveScene()->Find("B"));
    // Reading gives JSON text as well: a reference comes back as the quoted path of its node, and
    // an enumeration as its quoted name.
    EXPECT_EQ(SceneFile::GetField(sample, "target"), "\"/B\"");
    EXPECT_EQ(SceneFile::GetField(sample, "mode"), "\"Off\"");
    Error bad = SceneFile::SetField(sample, "flag", "3");
    EXPECT_TRUE(bad);
    EXPECT_NE(bad.message.find("expected a flag"), std::string::npos);
    // An unknown field name is reported as an error and not silently ignored.
    EXPECT_TRUE(SceneFile::SetField(sample, "nothing", "1"));
}

}  // namespace
