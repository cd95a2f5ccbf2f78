/*
 * Carries bytes over non-blocking TCP sockets, with poll as the one place where it waits for a
 * peer. Connect, Send, Receive and Accept each fix a deadline on entry, try the system call first,
 * and wait only when the kernel says it would block, so repeated waits share the time given.
 * System errors are folded into Status, and a descriptor of -1 means not open throughout. A Socket
 * gets its descriptor from its own Connect or from a Listener's Accept and then owns it.
 */
#include "platform/socket/tcp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <utility>

namespace tcp {
namespace {

// Real time: a stalled peer is measured on the wall clock, whatever clock the game uses.
class Deadline {
public:
    // The end is fixed once, so all waits on one Deadline draw on the same time: of 1000 ms, a
    // first wait of 700 leaves 300 for the next.
    explicit Deadline(uint32_t ms) : end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)) {}
    int RemainingMs() const {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now());
        // Clamped at 0 because poll takes a negative time-out as "wait for ever". With 0 it still
        // looks once, so a socket that is ready is noticed even after the deadline.
        return left.count() > 0 ? int(left.count()) : 0;
    }

private:
    std::chrono::steady_clock::time_point end_;
};

// Waits for the events until the deadline. Ok, TimedOut or Failed.
Status Wait(int fd, short events, const Deadline& deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        int n = poll(&p, 1, deadline.RemainingMs());
        // The returned events are not examined: an error or hang-up wakes poll too and counts as
        // Ok here. The caller's next socket call then reports what happened.
        if (n > 0) return Status::Ok;
        if (n == 0) return Status::TimedOut;
        // A signal only interrupts the wait; the loop polls again with the time that is left, not
        // the full time.
        if (errno != EINTR) return Status::Failed;
    }
}

Status FromErrno(int error) {
    switch (error) {
        case ECONNREFUSED: return Status::Refused;
        case ETIMEDOUT: return Status::TimedOut;
        case EPIPE:
        case ECONNRESET: return Status::Closed;
        default: return Status::Failed;
    }
}

// One attempt at one address within the deadline; the socket is closed unless connected.
Status ConnectTo(const addrinfo& a, const Deadline& deadline, int& out) {
    // Non-blocking from the start, so that connect returns at once and the deadline, not the
    // kernel's own time-out, bounds the attempt. Close-on-exec keeps the descriptor out of
    // programs started later.
    int fd = socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a.ai_protocol);
    if (fd < 0) return Status::Failed;
    Status status = Status::Ok;
    if (connect(fd, a.ai_addr, a.ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
            status = FromErrno(errno);
        } else if ((status = Wait(fd, POLLOUT, deadline)) == Status::Ok) {
            int error = 0;
            socklen_t size = sizeof error;
            // Writable means only that the attempt has ended, not that it succeeded; SO_ERROR
            // holds its outcome, 0 for a connection.
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
            if (error != 0) status = FromErrno(error);
        }
    }
    if (status != Status::Ok) {
        close(fd);
        return status;
    }
    // Written on success only, so after failed attempts Connect's fd_ is still -1.
    out = fd;
    return Status::Ok;
}

}  // namespace

const char* StatusText(Status status) {
    switch (status) {
        case Status::Ok: return "ok";
        case Status::Closed: return "connection closed";
        case Status::TimedOut: return "timed out";
        case Status::Refused: return "connection refused";
        case Status::Unresolved: return "host not found";
        case Status::Failed: return "network error";
    }
    // Reached only by a value outside the enumerators.
    return "network error";
}

// The source is left at -1, so its destructor closes nothing and the descriptor keeps a single
// owner.
Socket::Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

Socket& Socket::operator=(Socket&& other) noexcept {
    // Without this test a self-move would close the very connection it is meant to keep.
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

Status Socket::Connect(std::string_view host, uint16_t port, uint32_t timeoutMs) {
    Close();
    std::string name(host);
    // A name with a NUL inside would be cut there by c_str(), and a different host would be looked
    // up.
    if (name.empty() || name.find('\0') != std::string::npos) return Status::Unresolved;
    Deadline deadline(timeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (getaddrinfo(name.c_str(), service.c_str(), &hints, &found) != 0 || !found) return Status::Unresolved;
    Status status = Status::Failed;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        status = ConnectTo(*a, deadline, fd_);
        // The addresses share one deadline, so a time-out ends the search. Any other failure moves
        // on to the next address, and if none connects the last one's status is returned.
        if (status == Status::Ok || status == Status::TimedOut) break;
    }
    freeaddrinfo(found);
    return status;
}

Status Socket::Send(std::span<const uint8_t> data, uint32_t timeoutMs) {
    if (fd_ < 0) return Status::Closed;
    Deadline deadline(timeoutMs);
    // The kernel may take only part: of 1000 bytes it accepts 600, and the next pass offers the
    // other 400. When an error or time-out is returned some bytes may already have gone, and the
    // caller is not told how many. Empty data is Ok at once.
    while (!data.empty()) {
        // With MSG_NOSIGNAL a closed peer gives EPIPE, which becomes Closed, instead of a signal
        // that would end the process.
        ssize_t n = send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
        if (n > 0) {
            data = data.subspan(size_t(n));
            continue;
        }
        if (n == 0) return Status::Failed;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return FromErrno(errno);
        if (Status s = Wait(fd_, POLLOUT, deadline); s != Status::Ok) return s;
    }
    return Status::Ok;
}

Status Socket::Send(std::string_view text, uint32_t timeoutMs) {
    return Send(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), timeoutMs);
}

Status Socket::Receive(std::span<uint8_t> buffer, size_t& received, uint32_t timeoutMs) {
    received = 0;
    if (fd_ < 0) return Status::Closed;
    Deadline deadline(timeoutMs);
    for (;;) {
        // Read before waiting, so bytes that have already arrived are returned even with a
        // time-out of 0.
        ssize_t n = recv(fd_, buffer.data(), buffer.size(), 0);
        if (n > 0) {
            received = size_t(n);
            return Status::Ok;
        }
        // A result of 0 normally means the peer has closed its side, but a read into an empty
        // buffer gives 0 as well; that is not reported as a close.
        if (n == 0) return buffer.empty() ? Status::Ok : Status::Closed;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return FromErrno(errno);
        if (Status s = Wait(fd_, POLLIN, deadline); s != Status::Ok) return s;
    }
}

std::string Socket::PeerAddress() const {
    if (fd_ < 0) return {};
    sockaddr_storage storage{};
    socklen_t size = sizeof storage;
    if (getpeername(fd_, reinterpret_cast<sockaddr*>(&storage), &size) != 0) return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&storage);
        if (!inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text)) return {};
    } else if (storage.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&storage);
        if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr)) {
            // A mapped address carries the IPv4 address in the last four of its sixteen bytes, 12
            // to 15.
            if (!inet_ntop(AF_INET, &v6->sin6_addr.s6_addr[12], text, sizeof text)) return {};
        } else if (!inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text)) {
            return {};
        }
    } else {
        return {};
    }
    return text;
}

void Socket::Close() {
    if (fd_ < 0) return;
    // Shutdown acts on the connection itself, so the peer sees the end even if another descriptor
    // still refers to it.
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    fd_ = -1;
}

Status Listener::Listen(std::string_view address, uint16_t port, int backlog) {
    Close();
    std::string name(address);
    sockaddr_storage storage{};
    socklen_t size = 0;
    int family;
    // Both pointers view the same storage; the family that parses decides which of them is used
    // from here on.
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (inet_pton(AF_INET, name.c_str(), &v4->sin_addr) == 1) {
        family = v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        size = sizeof *v4;
    } else if (inet_pton(AF_INET6, name.c_str(), &v6->sin6_addr) == 1) {
        family = v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        size = sizeof *v6;
    } else {
        return Status::Unresolved;
    }
    fd_ = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return Status::Failed;
    int yes = 1;
    // Lets a server bind its port again while old connections on it linger in TIME_WAIT.
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The final call overwrites storage with the address really bound, so that a request for port
    // 0 yields the port the system picked.
    if (bind(fd_, reinterpret_cast<sockaddr*>(&storage), size) != 0 || listen(fd_, backlog) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&storage), &size) != 0) {
        Close();
        return Status::Failed;
    }
    port_ = ntohs(family == AF_INET ? v4->sin_port : v6->sin6_port);
    return Status::Ok;
}

Status Listener::Accept(Socket& connection, uint32_t timeoutMs) {
    if (fd_ < 0) return Status::Closed;
    Deadline deadline(timeoutMs);
    for (;;) {
        int fd = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            // Closes whatever connection the caller's object held. On a failure or time-out that
            // object is left untouched.
            connection = Socket();
            connection.fd_ = fd;
            return Status::Ok;
        }
        // A client that gave up while still in the queue is no fault of the listener; the next one
        // is tried.
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return Status::Failed;
        if (Status s = Wait(fd_, POLLIN, deadline); s != Status::Ok) return s;
    }
}

void Listener::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    port_ = 0;
}

}  // namespace tcp
