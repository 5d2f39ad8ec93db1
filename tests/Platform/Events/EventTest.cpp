/*
 * Checks the order in which an Event runs its listeners, how they are removed, and what happens
 * when listeners change or die. A listener added in code is known by its owner together with a
 * member function or a name; a persistent call holds a Ref to its target and the name of an
 * operation. The tests change the listeners, invoke the event and compare a log or a counter.
 */
#include "Platform/Events/Event.h"

#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A plain struct that is no Component. Both listeners write to one shared log, so the order of
// calls across objects can be compared; the log must outlive them.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void OnValue(int value) { log->push_back(name + std::to_string(value)); }
    void Other(int value) { log->push_back(name + "other" + std::to_string(value)); }
};

TEST(EventTest, InvokesInOrderOfAdditionAndRemovesByObjectAndOperation) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    Event<int> event;
    event.AddListener(&a, &Listener::OnValue);
    event.AddListener(&b, &Listener::OnValue);
    event.AddListener(&a, &Listener::Other);
    event.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "aother1"}));

    log.clear();
    event.RemoveListener(&a, &Listener::OnValue);  // the pair (a, OnValue) only
    event.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"b2", "aother2"}));

    log.clear();
    event.AddListener(&b, &Listener::OnValue);  // the same pair twice runs twice
    event.Invoke(3);
    EXPECT_EQ(log, (std::vector<std::string>{"b3", "aother3", "b3"}));
    // One removal drops both registrations of the pair, so only a's other operation is left for
    // the next run.
    event.RemoveListener(&b, &Listener::OnValue);
    log.clear();
    event.Invoke(4);
    EXPECT_EQ(log, (std::vector<std::string>{"aother4"}));
}

TEST(EventTest, ChangesDuringAnInvocationTakeEffectFromTheNext) {
    std::vector<std::string> log;
    Event<> event;
    int owner = 0;
    // The run in progress keeps the listeners it began with: second is still called although it
    // was just removed, and third waits although it was just added.
    event.AddListener(&owner, "first", [&] {
        log.push_back("first");
        event.RemoveListener(&owner, "second");
        event.AddListener(&owner, "third", [&] { log.push_back("third"); });
    });
    event.AddListener(&owner, "second", [&] { log.push_back("second"); });
    event.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    // Without this, first would run again and add one more third.
    event.RemoveListener(&owner, "first");
    event.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"third"}));
}

TEST(EventTest, ListenerThatRemovesItselfAndRemoveAllKeepsSceneListeners) {
    Host host;
    Node* target = Node::Create("Target");
    Event<> event;
    // Static mode passes the stored false on each run, so the target is switched off by every
    // Invoke.
    event.AddPersistentCall({Ref<Object>(target), "SetActive", PersistentCall::Mode::Static, Variant(false)});
    int calls = 0;
    int owner = 0;
    event.AddListener(&owner, "once", [&] {
        ++calls;
        event.RemoveListener(&owner, "once");
    });
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(target->ActiveSelf());

    // Switched on again, so that the check below can only pass if the persistent call ran after
    // RemoveAllListeners.
    target->SetActive(true);
    event.AddListener(&owner, "x", [&] { ++calls; });
    event.RemoveAllListeners();
    event.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(target->ActiveSelf()) << "the scene listener stays";
    EXPECT_EQ(event.GetPersistentEventCount(), 1);
}

class Counter : public Component {
public:
    void Add() { ++count; }
    int count = 0;
};

TEST(EventTest, DestroyedListenerObjectsArePassedOver) {
    Host host;
    Node* node = Node::Create("N");
    Counter* counter = node->AddComponent<Counter>();
    Event<> event;
    event.AddListener(counter, &Counter::Add);
    event.Invoke();
    EXPECT_EQ(counter->count, 1);
    // The component goes with its node at once, so counter dangles from here on and must not be
    // read, not even to check the count.
    Object::Destroy(node);
    event.Invoke();  // must not touch the freed component
    // The dead listener is still counted; HasLiveListeners is the call that leaves such listeners
    // out.
    EXPECT_EQ(event.ListenerCount(), 1);
}

TEST(EventTest, OnlyListenersThatStillExistAreLive) {
    Host host;
    Event<> event;
    EXPECT_FALSE(event.HasLiveListeners());
    Node* node = Node::Create("N");
    event.AddListener(node->AddComponent<Counter>(), &Counter::Add);
    Node* target = Node::Create("Target");
    event.AddPersistentCall({Ref<Object>(target), "SetActive", PersistentCall::Mode::Static, Variant(false)});
    EXPECT_TRUE(event.HasLiveListeners());
    Object::Destroy(node);
    EXPECT_TRUE(event.HasLiveListeners()) << "the scene listener's target is still there";
    Object::Destroy(target);
    EXPECT_FALSE(event.HasLiveListeners()) << "two listeners registered, none alive";
    // The event can't tell whether an int still exists, so whoever adds such a listener has to
    // remove it in time.
    int owner = 0;
    event.AddListener(&owner, "plain", [] {});
    EXPECT_TRUE(event.HasLiveListeners()) << "a listener with a plain owner is always live";
}

}  // namespace
