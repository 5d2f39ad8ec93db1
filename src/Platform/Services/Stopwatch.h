/*
 * Measures time as the sum of finished runs plus the one in progress. Starting and stopping
 * bracket a run, and repeating either changes nothing. Readings can be taken while it runs,
 * without ending the run.
 */
#pragma once

#include <chrono>
#include <cstdint>

/// A high-resolution stopwatch over the monotonic clock.
class Stopwatch {
public:
    static Stopwatch StartNew() {
        Stopwatch watch;
        watch.Start();
        return watch;
    }

    void Start() {
        // Taking a new start time here would lose the part of the run already elapsed.
        if (_running)
            return;
        _startedAt = Clock::now();
        _running = true;
    }
    void Stop() {
        if (!_running)
            return;
        _accumulated += Clock::now() - _startedAt;
        _running = false;
    }
    // Also stops the watch, dropping the run in progress. `Restart` relies on that: with
    // `_running` still set, `Start` would return at once.
    void Reset() {
        _accumulated = Clock::duration::zero();
        _running = false;
    }
    void Restart() {
        Reset();
        Start();
    }
    bool IsRunning() const { return _running; }

    std::chrono::nanoseconds Elapsed() const {
        auto total = _accumulated + (_running ? Clock::now() - _startedAt : Clock::duration::zero());
        return std::chrono::duration_cast<std::chrono::nanoseconds>(total);
    }
    double ElapsedMilliseconds() const { return Elapsed().count() / 1e6; }
    double ElapsedSeconds() const { return Elapsed().count() / 1e9; }
    std::int64_t ElapsedTicks() const { return Elapsed().count(); }  // nanoseconds

private:
    using Clock = std::chrono::steady_clock;
    // Meaningful only while `_running` is true.
    Clock::time_point _startedAt{};
    Clock::duration _accumulated = Clock::duration::zero();
    bool _running = false;
};
