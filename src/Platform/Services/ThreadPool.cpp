/*
 * Runs queued functions on threads that sleep until there is work or the pool shuts down. One
 * mutex guards the queue, the running count, the stop flag and the priority. Items run outside
 * that lock, so an item can queue more work. Taking an item and counting it as running happen in
 * one locked step, so `WaitIdle` can't see an empty queue while an item is between the two.
 */
#include "Platform/Services/ThreadPool.h"

#include "Platform/Log/Debug.h"

#include <algorithm>
#include <exception>
#include <string>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

ThreadPool::ThreadPool(int workerCount) {
    if (workerCount <= 0)
        workerCount = std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
    for (int i = 0; i < workerCount; ++i)
        _workers.emplace_back([this] { WorkerLoop(); });
}

// Items still queued are run before the threads end, because a worker leaves only when the queue
// is empty. The flag is set under the lock so that a worker about to sleep can't miss the wake-up.
ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _workAvailable.notify_all();
    for (std::thread& worker : _workers)
        worker.join();
}

ThreadPool& ThreadPool::Shared() {
    static ThreadPool pool;
    return pool;
}

void ThreadPool::QueueUserWorkItem(std::function<void()> work) {
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(work));
    }
    _workAvailable.notify_one();
}

// Must not be called from a work item: the caller's own item counts as running, so the wait would
// never end.
void ThreadPool::WaitIdle() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _queue.empty() && _running == 0; });
}

int ThreadPool::PendingCount() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(_queue.size()) + _running;
}

void ThreadPool::SetPriority(ThreadPriority priority) {
    std::lock_guard lock(_mutex);
    _priority = priority;
    // Each worker compares this number with the one it last applied, so the change reaches it when
    // it takes its next item.
    ++_priorityGeneration;
}

void ThreadPool::ApplyPriority(ThreadPriority priority) {
    // Indexed by the order of `ThreadPriority`; a lower nice value means a higher priority.
    static constexpr int kNice[] = {10, 5, 0, -5, -10};
    int nice = kNice[static_cast<int>(priority)];
    // On Linux, setpriority with a thread id affects that thread alone, so each worker has to make
    // the call for itself.
    pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) != 0 && nice < 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(tid), 0);  // not allowed to raise: stay normal
}

void ThreadPool::WorkerLoop() {
    int appliedGeneration = 0;
    for (;;) {
        std::function<void()> work;
        ThreadPriority priority;
        int generation;
        {
            std::unique_lock lock(_mutex);
            _workAvailable.wait(lock, [this] { return _stopping || !_queue.empty(); });
            // The wait ends with an empty queue only when the pool is stopping.
            if (_queue.empty())
                return;
            work = std::move(_queue.front());
            _queue.pop_front();
            ++_running;
            priority = _priority;
            generation = _priorityGeneration;
        }
        if (generation != appliedGeneration) {
            ApplyPriority(priority);
            appliedGeneration = generation;
        }
        // An exception leaving a thread's function would end the process. Catching it here also
        // makes sure the running count is lowered below, which `WaitIdle` depends on.
        try {
            work();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("Unhandled exception in a worker: ") + e.what());
        } catch (...) {
            Debug::LogError("Unhandled exception in a worker");
        }
        {
            std::lock_guard lock(_mutex);
            --_running;
            if (_queue.empty() && _running == 0)
                _idle.notify_all();
        }
    }
}
