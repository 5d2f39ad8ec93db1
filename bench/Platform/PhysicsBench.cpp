// Raycasts through our physics layer against Bullet's own ray test on the same world, and a
// physics step with many moving bodies.
#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/RaycastHit.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Physics/SphereCollider.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

HostSettings NoWorkers() {
    HostSettings settings;
    settings.waitForWorkers = false;
    return settings;
}

/// 1,000 boxes in a 10 × 10 × 10 grid; rays aimed through the grid at varied cells.
struct BoxGrid {
    // The host is built in the initializer list because the body's Node::Create and
    // Physics::Raycast calls name no host and need one in place.
    BoxGrid() : host(NoWorkers()) {
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y)
                for (int z = 0; z < 10; ++z) {
                    Node* node = Node::Create("Box");
                    // Centres run from 0 to 18 in x and y and from 5 to 23 in z. With boxes 0.8
                    // wide and 2 apart, gaps of 1.2 remain, so a ray can pass between them.
                    node->SetPosition({x * 2.0f, y * 2.0f, 5.0f + z * 2.0f});
                    node->AddComponent<BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
                }
        // Ray 13 starts at (12.5, 2.5, 0) with direction (0.06, 0.01, 1). Ray 0 runs straight into
        // the first box, while ray 1 starts at x = 2.5 and drifts through a gap, so hits and
        // misses are both measured.
        for (int i = 0; i < 64; ++i)
            rays.emplace_back(Vector3(static_cast<float>(i % 8) * 2.5f, static_cast<float>(i / 8) * 2.5f, 0.0f),
                              Vector3(0.02f * static_cast<float>(i % 5), 0.01f * static_cast<float>(i % 3), 1.0f));
        host.Frame();  // one physics sync
        RaycastHit hit;
        // The result is dropped; the query is made here so that any one-time cost of a first
        // raycast falls outside the timed loops.
        Physics::Raycast(rays.front(), hit);
    }
    Host host;
    std::vector<Ray> rays;
};

void RaycastOurLayer(benchmark::State& state) {
    BoxGrid grid;
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        hits += Physics::Raycast(grid.rays[i++ % grid.rays.size()], hit, 1000.0f) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    // Both raycast benchmarks use the same rays and the same 1000 reach, so their times are
    // comparable only while their hit shares agree.
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(RaycastOurLayer)->Unit(benchmark::kNanosecond);

void RaycastBulletRayTest(benchmark::State& state) {
    BoxGrid grid;
    PhysicsWorld& world = grid.host.Physics();
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state)
        hits += world.RawRayTest(grid.rays[i++ % grid.rays.size()], 1000.0f) ? 1 : 0;
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(RaycastBulletRayTest)->Unit(benchmark::kNanosecond);

/// One physics step with 100 bodies falling onto a floor and bouncing off each other; the pile
/// is rebuilt every 100 steps so the bodies stay awake.
void PhysicsStep100Bodies(benchmark::State& state) {
    Host host(NoWorkers());
    Node* floor = Node::Create("Floor");
    // The floor is 1 thick and centred at -0.5, which puts its top face at y = 0.
    floor->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 100; ++i) {
        Node* node = Node::Create("Ball");
        node->AddComponent<SphereCollider>()->radius = 0.2f;
        bodies.push_back(node->AddComponent<Rigidbody>());
    }
    auto pile = [&] {
        for (int i = 0; i < 100; ++i) {
            // Four layers of 5 × 5 balls: ball 37 goes to (0.6, 0.95, 0.6). The 0.3 spacing is
            // less than the 0.4 diameter, so neighbours in a layer overlap and the solver has
            // contacts to resolve from the start.
            bodies[static_cast<std::size_t>(i)]->SetPosition(
                {static_cast<float>(i % 5) * 0.3f, 0.5f + static_cast<float>(i / 25) * 0.45f, static_cast<float>((i / 5) % 5) * 0.3f});
            // Without this a ball would carry its falling speed into the new pile.
            bodies[static_cast<std::size_t>(i)]->SetVelocity({0, 0, 0});
        }
    };
    pile();
    PhysicsWorld& world = host.Physics();
    int steps = 0;
    for (auto _ : state) {
        // The increment comes first, so the first rebuild precedes step 100 and later ones follow
        // every 100 steps, or 2 s of simulated time. Timing is paused so that moving the balls is
        // not counted as physics.
        if (++steps % 100 == 0) {
            state.PauseTiming();
            pile();
            state.ResumeTiming();
        }
        world.Step(0.02f);
    }
}
BENCHMARK(PhysicsStep100Bodies)->Unit(benchmark::kMicrosecond);

}  // namespace
