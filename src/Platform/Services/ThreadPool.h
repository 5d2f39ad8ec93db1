#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/// Priority asked for the pool's worker threads.
enum class ThreadPriority { Lowest, BelowNormal, Normal, AboveNormal, Highest };

/// A fixed set of worker threads running queued work items in order of queueing.
/// The frame loop uses the shared pool; in simulated time the host waits for it to be idle
/// before the next frame so that runs are reproducible.
class ThreadPool {
public:
    explicit ThreadPool(int workerCount = 0);  // 0: one per core, at least 2
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    /// The process-wide pool.
    static ThreadPool& Shared();

    void QueueUserWorkItem(std::function<void()> work);
    /// Blocks until the queue is empty and no worker is running an item.
    void WaitIdle();
    /// Items queued or running.
    int PendingCount() const;

    /// Applies to the workers from now on. Raising the priority above normal needs the right
    /// to do so; without it the workers keep the normal priority.
    void SetPriority(ThreadPriority priority);
    ThreadPriority Priority() const { return _priority; }
    int WorkerCount() const { return static_cast<int>(_workers.size()); }

private:
    void WorkerLoop();
    static void ApplyPriority(ThreadPriority priority);

    mutable std::mutex _mutex;
    std::condition_variable _workAvailable;
    std::condition_variable _idle;
    std::deque<std::function<void()>> _queue;
    std::vector<std::thread> _workers;
    int _running = 0;
    bool _stopping = false;
    ThreadPriority _priority = ThreadPriority::Normal;
    int _priorityGeneration = 0;
};
