// TCP connections with time-outs on every wait, for talking to HTTP servers; and a listener
// for the local servers of tests. A peer that never answers costs at most the time-out given.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tcp {

enum class Status {
    Ok,
    Closed,      // the peer closed the connection (Receive), or the socket is not open
    TimedOut,
    Refused,     // nothing listens there
    Unresolved,  // the host name has no address
    Failed,      // any other error
};

const char* StatusText(Status status);

// One connection; closed when the object goes. Move-only.
class Socket {
public:
    Socket() = default;
    ~Socket() { Close(); }
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Looks the host up (a name, an IPv4 or an IPv6 address) and connects to the first of its
    // addresses that accepts, all within timeoutMs.
    Status Connect(std::string_view host, uint16_t port, uint32_t timeoutMs);
    // Sends every byte within timeoutMs in all. Never raises SIGPIPE.
    Status Send(std::span<const uint8_t> data, uint32_t timeoutMs);
    Status Send(std::string_view text, uint32_t timeoutMs);
    // Waits at most timeoutMs for bytes and takes what has arrived, up to the buffer's size.
    // Ok with received > 0; Closed (received 0) once the peer has closed its side.
    Status Receive(std::span<uint8_t> buffer, size_t& received, uint32_t timeoutMs);
    // The numeric address of the other end ("10.0.0.5", "::1"; an IPv4 peer of an IPv6 socket as
    // its IPv4 address); empty when the socket is not connected.
    std::string PeerAddress() const;
    // Shuts both directions down and closes the socket.
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

private:
    friend class Listener;
    int fd_ = -1;
};

// A listening socket.
class Listener {
public:
    Listener() = default;
    ~Listener() { Close(); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Binds a numeric address (port 0: any free port) and listens with the given backlog.
    Status Listen(std::string_view address, uint16_t port, int backlog = 16);
    uint16_t Port() const { return port_; }
    // Waits at most timeoutMs for the next connection.
    Status Accept(Socket& connection, uint32_t timeoutMs);
    void Close();

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

}  // namespace tcp
