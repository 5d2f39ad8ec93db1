/*
 * Drives small node trees through a real Host and compares the exact sequence of component
 * callbacks with an expected list. Probe components append entries to a vector owned by the
 * running fixture, which they reach through one file-wide pointer set before the test body and
 * cleared after it. A typical test creates the Host first, because parentless nodes become roots
 * of its active scene, then builds nodes, clears the record of set-up callbacks, runs frames and
 * compares. Other tests use weak refs, scene queries or captured log text to check destruction,
 * scene loading, world poses and throwing callbacks.
 */
#include "Platform/Core/Lifecycle.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Log/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Not owned: it points into the current fixture and is null between tests. Probe checks it before
// writing; LateOnly and ProbeWithOwnGUI write through it unchecked, so their callbacks must run
// inside a test body.
std::vector<std::string>* g_calls = nullptr;

/// Records each host callback as "name:Callback".
class Probe : public Component {
public:
    std::function<void(Probe&)> onUpdate;

protected:
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override {
        Record("Update");
        if (onUpdate)
            onUpdate(*this);
    }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnGUI() override { Record("OnGUI"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

private:
    void Record(const char* callback) {
        if (g_calls)
            g_calls->push_back(GetName() + ":" + callback);
    }
};

class LifecycleTest : public testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }

    // A frame lasts 1 / 50 = 0.02 s, the same as a fixed step, so the expected lists hold one
    // FixedUpdate per started component and frame. Another rate would change those lists.
    HostSettings Settings() {
        HostSettings settings;
        settings.frameRate = 50.0;  // one fixed step (0.02 s) per frame
        return settings;
    }

    std::vector<std::string> calls;
};

TEST_F(LifecycleTest, FrameOrderOfOneComponent) {
    Host host(Settings());
    Node* node = Node::Create("A");
    node->AddComponent<Probe>();
    EXPECT_EQ(calls, (std::vector<std::string>{"A:Awake", "A:OnEnable"}));
    calls.clear();
    host.Frame();
    host.Frame();
    // Fixed steps come before Start: a new component's first FixedUpdate is in its second frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"A:Start", "A:Update", "A:LateUpdate", "A:OnGUI", "A:FixedUpdate",
                                               "A:Update", "A:LateUpdate", "A:OnGUI"}));
}

TEST_F(LifecycleTest, InactiveNodeDefersAwakeUntilActivated) {
    Host host(Settings());
    Node* parent = Node::Create("P");
    parent->SetActive(false);
    Node* child = Node::Create("C", parent);
    auto* probe = child->AddComponent<Probe>();
    // Disabling the probe while its node is inactive separates the two conditions: activation
    // brings Awake alone, and OnEnable waits until the component is enabled as well.
    probe->SetEnabled(false);
    EXPECT_TRUE(calls.empty());
    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"C:Awake"}));  // disabled: no OnEnable
    probe->SetEnabled(true);
    parent->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"C:Awake", "C:OnEnable", "C:OnDisable"}));
    calls.clear();
    host.Frame();
    EXPECT_TRUE(calls.empty()) << "an inactive component gets no frame callbacks";
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndNullsRefs) {
    Host host(Settings());
    Node* a = Node::Create("A");
    Node* b = Node::Create("B");
    a->AddComponent<Probe>();
    auto* probeB = b->AddComponent<Probe>();
    Ref<Node> refB(b);
    Ref<Probe> refProbe(probeB);
    host.Frame();
    calls.clear();

    // A destroys B during its Update: B's component still exists until the frame ends, but it
    // gets no more callbacks.
    a->GetComponent<Probe>()->onUpdate = [&](Probe&) { Object::Destroy(refB.get()); };
    host.Frame();
    EXPECT_FALSE(refB);
    EXPECT_FALSE(refProbe);
    std::vector<std::string> expected{"A:FixedUpdate", "B:FixedUpdate", "A:Update",  "A:LateUpdate",
                                      "A:OnGUI",       "B:OnDisable",   "B:OnDestroy"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(host.ActiveScene()->rootCount(), 1);
}

TEST_F(LifecycleTest, DestroyingANodeDisablesTheWholeTreeBeforeDestroyingIt) {
    Host host(Settings());
    Node* root = Node::Create("R");
    Node* child = Node::Create("C", root);
    root->AddComponent<Probe>();
    child->AddComponent<Probe>();
    calls.clear();
    // Two passes from parent to child: the whole tree is disabled before the first OnDestroy, so
    // no OnDestroy runs beside a component of the same tree that is still enabled.
    Object::Destroy(root);  // outside a frame: at once
    EXPECT_EQ(calls, (std::vector<std::string>{"R:OnDisable", "C:OnDisable", "R:OnDestroy", "C:OnDestroy"}));
}

/// Destroys another node when it is destroyed itself.
class Chain : public Component {
public:
    Ref<Node> next;

protected:
    void OnDestroy() override { Object::Destroy(next.get()); }
};

TEST_F(LifecycleTest, DestroyingFromOnDestroyWaitsForTheTreeBeingDestroyed) {
    {
        // The inner scope makes the Host's destructor run before the test ends, with D still
        // linked to E; the test passes if shutdown gets through that link.
        Host host(Settings());
        Node* a = Node::Create("A");
        Node* b = Node::Create("B", a);
        Node* c = Node::Create("C");
        a->AddComponent<Chain>()->next = Ref<Node>(b);  // a child of the tree being destroyed
        b->AddComponent<Chain>()->next = Ref<Node>(c);
        c->AddComponent<Probe>();
        Ref<Node> refC(c);
        Object::Destroy(a);  // outside a frame: at once, then the chain
        // A's OnDestroy asks for B, which is already going down with A, and B's asks for the
        // separate root C. The whole chain is finished when Destroy returns, so no frame is needed
        // before these checks.
        EXPECT_FALSE(refC);
        EXPECT_EQ(host.ActiveScene()->rootCount(), 0);

        Node* d = Node::Create("D");
        d->AddComponent<Chain>()->next = Ref<Node>(Node::Create("E"));
    }  // the host shuts down with a chain still in place
    SUCCEED();
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    Host host(Settings());
    Node* a = Node::Create("A");
    auto* probe = a->AddComponent<Probe>();
    host.Frame();
    Node* b = nullptr;
    // Creates B in the middle of A's Update. B is woken and enabled there, yet is left out of this
    // frame's LateUpdate and OnGUI; it gets Start next frame and, as fixed steps precede Start, no
    // FixedUpdate until the one after.
    probe->onUpdate = [&](Probe& self) {
        if (!b) {
            b = Node::Create("B");
            b->AddComponent<Probe>();
        }
        self.onUpdate = nullptr;
    };
    calls.clear();
    host.Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"A:FixedUpdate", "A:Update", "B:Awake", "B:OnEnable", "A:LateUpdate",
                                               "A:OnGUI"}));
    calls.clear();
    host.Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"A:FixedUpdate", "B:Start", "A:Update", "B:Update", "A:LateUpdate",
                                               "B:LateUpdate", "A:OnGUI", "B:OnGUI"}));
}

/// Keeps its node across scene loads as soon as it is awake.
class Keeper : public Component {
protected:
    void Awake() override { Object::DontDestroyOnLoad(&GetNode()); }
};

TEST_F(LifecycleTest, ARootKeptAcrossLoadsDuringItsAwakeDoesNotHideTheNextRoot) {
    Host host(Settings());
    auto scene = std::make_unique<Scene>("S");
    Node* first = scene->AddRoot(std::make_unique<Node>("First"));
    first->AddComponent<Keeper>();
    scene->AddRoot(std::make_unique<Node>("Second"))->AddComponent<Probe>();
    scene->AddRoot(std::make_unique<Node>("Third"))->AddComponent<Probe>();
    // Waking First moves it to the persistent scene while the load is still going through the
    // roots. If the walk counted positions in the shrinking list, Second would slide into First's
    // place and be skipped.
    host.CommitSceneForTests(std::move(scene));
    EXPECT_EQ(calls, (std::vector<std::string>{"Second:Awake", "Second:OnEnable", "Third:Awake", "Third:OnEnable"}));
    EXPECT_EQ(first->GetScene(), &host.PersistentScene());
}

TEST_F(LifecycleTest, SetParentKeepsTheWorldPose) {
    Host host(Settings());
    Node* parent = Node::Create("P");
    parent->localPosition = {1, 2, 3};
    parent->localRotation = Quaternion::Euler(0, 90, 0);
    parent->localScale = {2, 2, 2};
    Node* child = Node::Create("C");
    child->SetPosition({4, 0, 0});
    // Keeping the world position means a new local one: (4, 0, 0) less the parent's (1, 2, 3) is
    // (3, -2, -3), turned back by 90° is (3, -2, 3), and halved by the scale is (1.5, -1, 1.5).
    child->SetParent(parent, true);
    EXPECT_EQ(child->GetParent(), parent);
    EXPECT_EQ(child->GetPosition(), Vector3(4, 0, 0));
    // (0, 0, 1) is scaled to (0, 0, 2), turned by 90° about y to (2, 0, 0) and moved by (1, 2, 3)
    // to (3, 2, 3).
    EXPECT_EQ(parent->TransformPoint({0, 0, 1}), Vector3(3, 2, 3));
    EXPECT_EQ(child->GetPath(), "/P/C");
    child->SetParent(nullptr, true);
    EXPECT_EQ(child->GetPosition(), Vector3(4, 0, 0));
    EXPECT_EQ(host.ActiveScene()->rootCount(), 2);
}

TEST_F(LifecycleTest, ExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
    Host host(Settings());
    LogCapture log;
    Node* a = Node::Create("A");
    Node* b = Node::Create("B");
    a->AddComponent<Probe>()->onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
    b->AddComponent<Probe>();
    host.Frame();
    EXPECT_TRUE(log.Contains("Update of A threw: boom"));
    // B comes after A in the scene, so finding its Update shows that the pass carried on past the
    // exception.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "B:Update"), calls.end());
}

/// Overrides LateUpdate only, behind another polymorphic base (its Component part is not first).
struct Listener {
    virtual ~Listener() = default;
    virtual void Heard() {}
};
class LateOnly : public Listener, public Component {
protected:
    void LateUpdate() override { g_calls->push_back(GetName() + ":LateUpdate"); }
};

/// Inherits Probe's callbacks and overrides one of them again.
class ProbeWithOwnGUI : public Probe {
protected:
    void OnGUI() override { g_calls->push_back(GetName() + ":OwnGUI"); }
};

class Plain : public Component {};

TEST_F(LifecycleTest, EachPassCallsTheComponentsWhoseClassOverridesIt) {
    Host host(Settings());
    Node::Create("L")->AddComponent<LateOnly>();
    Node::Create("P")->AddComponent<ProbeWithOwnGUI>();
    Node::Create("N")->AddComponent<Plain>();
    host.Frame();
    calls.clear();
    host.Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"P:FixedUpdate", "P:Update", "L:LateUpdate", "P:LateUpdate", "P:OwnGUI"}));

    // Made without a node or host: the passes are read from the class alone. Overrides inherited
    // from Probe count like the class's own OnGUI, which is why the last check expects all passes.
    const Plain plain;
    const LateOnly late;
    const ProbeWithOwnGUI probe;
    EXPECT_EQ(ComponentCalls::OverriddenPasses(plain), 0);
    EXPECT_EQ(ComponentCalls::OverriddenPasses(late), ComponentCalls::kLateUpdate);
    EXPECT_EQ(ComponentCalls::OverriddenPasses(probe), ComponentCalls::kAllPasses);
}

}  // namespace
