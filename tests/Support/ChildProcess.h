#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace ProcessTesting {

/// What a probe run in a child process came to.
struct ChildOutcome {
    bool exited = false;      // it ran to its end (no signal, no abort)
    int status = -1;          // its exit status: the probe's result, 0 for true
    std::size_t peakBytes = 0;  // the child's peak resident memory
};

/// Runs `probe` in a forked child whose address space is capped at `memoryLimit` bytes (not
/// under AddressSanitizer, whose shadow memory needs more) and reports how it ended and the
/// most memory it held. Only the forking thread runs in the child: the probe must not need the
/// thread pool.
ChildOutcome RunInChild(const std::function<bool()>& probe, std::size_t memoryLimit);

}  // namespace ProcessTesting
