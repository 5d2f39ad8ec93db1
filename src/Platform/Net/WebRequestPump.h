#pragma once

#include <memory>
#include <vector>

class WebRequest;

/// Drives HTTP transfers on one libcurl multi handle, on the thread that calls `Pump`; nothing
/// here starts a thread. Requests register themselves when sent and leave when they end or are
/// destroyed. A pump must outlive the requests sent through it; the shared pump lives as long
/// as the process.
class WebRequestPump {
public:
    WebRequestPump();
    /// Requests still in flight end as connection errors ("Request aborted").
    ~WebRequestPump();
    WebRequestPump(const WebRequestPump&) = delete;
    WebRequestPump& operator=(const WebRequestPump&) = delete;

    /// The process-wide pump. A host pumps it at the end of every frame without waiting
    /// (requests sent during the frame go out), and at the start of every frame: in real time
    /// without waiting; in simulated time waiting for network activity (at most
    /// kSimulatedWaitMilliseconds a frame) while transfers are in flight, so that a simulated
    /// run needs a bounded number of frames per exchange. Without a host, call `Pump` yourself.
    static WebRequestPump& Shared();
    static constexpr int kSimulatedWaitMilliseconds = 10;

    /// Moves every transfer on as far as it can go without blocking, then ends the finished
    /// ones. With `waitMilliseconds` > 0 and transfers in flight, first waits up to that long
    /// for one of them to have something to do.
    void Pump(int waitMilliseconds = 0);
    /// Requests sent and not yet ended.
    int ActiveCount() const;
    /// Caps the connections open at once to one host (0: no cap, the default); requests beyond
    /// it wait in the pump for a connection. Lasts until changed, also past `CloseIdleConnections`.
    void SetMaxConnectionsPerHost(int count);
    /// Closes the connections kept open for reuse, when no request is in flight (a server
    /// that waits for idle keep-alive connections can then stop at once); false otherwise.
    bool CloseIdleConnections();

private:
    friend class WebRequest;
    struct Multi;

    void Add(WebRequest& request);
    void Remove(WebRequest& request);

    std::unique_ptr<Multi> _multi;
    std::vector<WebRequest*> _active;
    int _maxConnectionsPerHost = 0;
};
