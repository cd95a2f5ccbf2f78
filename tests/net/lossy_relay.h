// A bad link for tests on loopback: a UDP relay between one client and a host, on a thread of
// its own. It loses each datagram with a chance of its direction and holds every other one for
// a fixed delay. The client sends to Front(); the host sees the relay as that client.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <thread>
#include <vector>

#include "platform/os/random.h"
#include "platform/session/session.h"

namespace nettest {

class LossyRelay {
public:
    struct Link {
        double lossToHost = 0, lossToClient = 0;  // 0-1, drawn for each datagram
        uint32_t delayMs = 0;                      // each way
    };

    LossyRelay(const session::Address& host, Link link, uint32_t seed)
        : host_(host), link_(link), random_(seed), front_(Bind()), back_(Bind()) {
        sockaddr_in a{};
        socklen_t size = sizeof a;
        getsockname(front_, reinterpret_cast<sockaddr*>(&a), &size);
        frontPort_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~LossyRelay() {
        stop_ = true;
        thread_.join();
        close(front_);
        close(back_);
    }
    LossyRelay(const LossyRelay&) = delete;
    LossyRelay& operator=(const LossyRelay&) = delete;

    session::Address Front() const { return {0x7F000001, frontPort_}; }
    // While on, every datagram is lost.
    void SetBlackout(bool on) { blackout_ = on; }
    // Datagrams forwarded and lost, both ways together.
    uint64_t Forwarded() const { return forwarded_; }
    uint64_t Lost() const { return lost_; }

private:
    using Clock = std::chrono::steady_clock;
    struct Held {
        Clock::time_point due;
        bool toHost;
        std::vector<uint8_t> data;
    };

    static int Bind() {
        int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(0x7F000001);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        return fd;
    }

    bool Lose(double chance) { return double(random_.Next()) < chance * (os::Random::kMax + 1); }

    void Receive(int fd, bool toHost) {
        uint8_t buffer[65536];
        for (;;) {
            sockaddr_in from{};
            socklen_t size = sizeof from;
            ssize_t n = recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
            if (n < 0) return;
            if (toHost) {
                client_ = from;
                haveClient_ = true;
            }
            if (blackout_ || Lose(toHost ? link_.lossToHost : link_.lossToClient)) {
                ++lost_;
                continue;
            }
            held_.push_back({Clock::now() + std::chrono::milliseconds(link_.delayMs), toHost,
                             std::vector<uint8_t>(buffer, buffer + n)});
        }
    }

    void SendDue() {
        const auto now = Clock::now();
        while (!held_.empty() && held_.front().due <= now) {
            const Held& h = held_.front();
            sockaddr_in to = client_;
            if (h.toHost) {
                to = {};
                to.sin_family = AF_INET;
                to.sin_addr.s_addr = htonl(host_.ip);
                to.sin_port = htons(host_.port);
            }
            if (h.toHost || haveClient_) {
                sendto(h.toHost ? back_ : front_, h.data.data(), h.data.size(), 0, reinterpret_cast<sockaddr*>(&to),
                       sizeof to);
                ++forwarded_;
            }
            held_.pop_front();
        }
    }

    void Run() {
        while (!stop_) {
            int wait = 5;
            if (!held_.empty()) {
                auto until = std::chrono::duration_cast<std::chrono::milliseconds>(held_.front().due - Clock::now());
                wait = int(std::clamp<int64_t>(until.count(), 0, 5));
            }
            pollfd fds[2] = {{front_, POLLIN, 0}, {back_, POLLIN, 0}};
            poll(fds, 2, wait);
            Receive(front_, true);
            Receive(back_, false);
            SendDue();
        }
    }

    session::Address host_;
    Link link_;
    os::Random random_;
    int front_, back_;
    uint16_t frontPort_ = 0;
    sockaddr_in client_{};
    bool haveClient_ = false;
    std::deque<Held> held_;  // in order of arrival, and so of their due times
    std::atomic<bool> stop_{false}, blackout_{false};
    std::atomic<uint64_t> forwarded_{0}, lost_{0};
    std::thread thread_;
};

}  // namespace nettest
