/*
 * Runs a probe in a forked child, so that a crash or exhausted memory ends only that child, while
 * the parent waits and turns exit status and resource usage into the outcome.
 */
#include "Support/ChildProcess.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VONTRA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VONTRA_SANITIZED 1
#endif
#endif

namespace ProcessTesting {

ChildOutcome RunInChild(const std::function<bool()>& probe, std::size_t memoryLimit) {
    // Text still buffered at the fork would be copied into the child and printed twice.
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
#ifndef VONTRA_SANITIZED
        rlimit limit{memoryLimit, memoryLimit};
        ::setrlimit(RLIMIT_AS, &limit);
#else
        (void)memoryLimit;
#endif
        bool ok = false;
        try {
            ok = probe();
        } catch (...) {
            ok = false;
        }
        // _exit runs no exit handlers and flushes no streams, hence this flush.
        std::fflush(nullptr);
        ::_exit(ok ? 0 : 1);
    }
    ChildOutcome outcome;
    if (child < 0)
        return outcome;
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child)
        return outcome;
    outcome.exited = WIFEXITED(status);
    outcome.status = outcome.exited ? WEXITSTATUS(status) : -1;
    // Linux gives ru_maxrss in kibibytes: 2048 becomes 2097152 bytes.
    outcome.peakBytes = static_cast<std::size_t>(usage.ru_maxrss) * 1024;
    return outcome;
}

}  // namespace ProcessTesting
