// The frame loop's cost per component, Event invocation and a routine's resume.
#include "Platform/Core/Node.h"
#include "Platform/Events/Event.h"
#include "Platform/Host/Host.h"
#include "Platform/Routines/Awaitables.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

/// A component with a little work per frame, like a typical scene component.
class Spinner : public Component {
public:
    float angle = 0.0f;

protected:
    // The write to a member gives each call an effect, so FrameLoop<Spinner> less FrameLoop<Idle>
    // shows what an overridden Update adds.
    void Update() override { angle += 1.0f; }
};

// Overrides nothing, which leaves only the host's own handling to measure. RoutineResume also uses
// one as the owner of its routines.
class Idle : public Component {};

HostSettings NoWorkers() {
    HostSettings settings;
    settings.waitForWorkers = false;
    return settings;
}

// Puts one T on each of `count` children of a single root, then times whole host frames. Building
// the nodes and running the first frame stay outside the timed loop.
template <typename T>
void FrameLoop(benchmark::State& state) {
    Host host(NoWorkers());
    const int count = static_cast<int>(state.range(0));
    Node* root = Node::Create("Root");
    for (int i = 0; i < count; ++i)
        Node::Create("N" + std::to_string(i), root)->AddComponent<T>();
    host.Frame();  // Start
    for (auto _ : state)
        host.Frame();
    // kIsRate divides the total by the measured seconds and kInvert turns that over, giving
    // seconds per component. With 10,000 components and 50 µs a frame, that is 5e-9, printed as
    // 5n.
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameLoop<Spinner>)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameLoop<Idle>)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// What FrameLoop<Idle> is measured against: one virtual call per object, through a list of
/// pointers to objects allocated one by one, as the host's list of enabled components is.
struct Callee {
    // Calling objects are destroyed through unique_ptr<Callee>, so the destructor has to be
    // virtual.
    virtual ~Callee() = default;
    virtual void Call() {}
};
struct Calling : Callee {
    int calls = 0;
    void Call() override { ++calls; }
};

void BareVirtualCall(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Callee>> objects;
    // Even indices get a Calling and odd ones a plain Callee, so the call's target changes from
    // one object to the next.
    for (int i = 0; i < count; ++i)
        objects.push_back(i % 2 ? std::make_unique<Callee>() : std::make_unique<Calling>());
    // Borrowed pointers: `objects` keeps ownership and must outlive this list.
    std::vector<Callee*> list;
    for (const auto& object : objects)
        list.push_back(object.get());
    for (auto _ : state) {
        for (Callee* object : list)
            object->Call();
        // Makes the compiler treat memory as read here, so the increments of one pass can't be
        // merged with the next.
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BareVirtualCall)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Not benchmark::Counter, which is written with its namespace throughout.
struct Counter {
    long long calls = 0;
    void Hit(int value) { calls += value; }
};

void EventInvoke(benchmark::State& state) {
    Event<int> event;
    // Sized once and never grown, because the listeners keep the addresses of its elements.
    std::vector<Counter> counters(static_cast<std::size_t>(state.range(0)));
    for (Counter& counter : counters)
        event.AddListener(&counter, &Counter::Hit);
    for (auto _ : state)
        event.Invoke(1);
    benchmark::DoNotOptimize(counters.front().calls);
    state.counters["ns_per_listener"] = benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(EventInvoke)->Arg(1)->Arg(10)->Arg(100);

/// A plain std::function list, the floor an Event's run-time listeners are compared with.
void FunctionListInvoke(benchmark::State& state) {
    // The lambdas below hold references into this vector, so it must not reallocate.
    std::vector<Counter> counters(static_cast<std::size_t>(state.range(0)));
    std::vector<std::function<void(int)>> listeners;
    for (Counter& counter : counters)
        listeners.emplace_back([&counter](int value) { counter.Hit(value); });
    for (auto _ : state)
        for (auto& listener : listeners)
            listener(1);
    benchmark::DoNotOptimize(counters.front().calls);
}
// The same listener counts as EventInvoke. This one reports no per-listener figure, so divide its
// time by the argument to compare.
BENCHMARK(FunctionListInvoke)->Arg(1)->Arg(10)->Arg(100);

// Never returns, so a started routine is there to resume in every timed frame. `steps` is held by
// reference and must outlive the last resume.
Routine Loop(long long& steps) {
    for (;;) {
        ++steps;
        co_await NextFrame{};
    }
}

void RoutineResume(benchmark::State& state) {
    Host host(NoWorkers());
    auto* owner = Node::Create("Owner")->AddComponent<Idle>();
    const int count = static_cast<int>(state.range(0));
    long long steps = 0;
    for (int i = 0; i < count; ++i)
        owner->StartRoutine(Loop(steps));
    Host* h = &host;
    for (auto _ : state)
        h->Frame();
    benchmark::DoNotOptimize(steps);
    // The whole frame is divided by the number of routines, so the host's fixed cost is in the
    // figure, spread over 1,000 resumes.
    state.counters["ns_per_resume"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(RoutineResume)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
