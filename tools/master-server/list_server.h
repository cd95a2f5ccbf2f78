// A small master server for Internet games: hosts announce their games with
// "/tvkserver/server.php?serverName=...&mapName=...&numPlayers=...&maxPlayers=...", players fetch
// the open games from "/tvkserver/client.php". A host's address is the address its request came
// from, so one address holds one game; an announcement replaces that address's earlier one, and a
// game that is not announced again is dropped after the expiry time.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/socket/tcp.h"

namespace master {

struct ListedGame {
    std::string name, map, address;
    int numPlayers = 0, maxPlayers = 0;
    uint64_t announcedMs = 0;
};

// The list and the requests' answers, on a clock the caller gives.
class GameList {
public:
    static constexpr size_t kDefaultCapacity = 256;

    explicit GameList(uint64_t expiryMs, size_t capacity = kDefaultCapacity) : expiryMs_(expiryMs), capacity_(capacity) {}

    // The whole HTTP reply to a GET of `target` (path and query) from the peer at `address`.
    std::string Answer(std::string_view target, std::string_view address, uint64_t nowMs);
    // The games not yet expired, oldest announcement first.
    std::vector<ListedGame> Games(uint64_t nowMs);

private:
    void Expire(uint64_t nowMs);
    std::string Announce(std::string_view query, std::string_view address, uint64_t nowMs);

    uint64_t expiryMs_;
    size_t capacity_;
    std::vector<ListedGame> games_;
};

// The value of a query string's key, percent-decoded ("+" reads as a blank). False when the key
// is missing or its value holds a broken escape.
bool QueryValue(std::string_view query, std::string_view key, std::string& value);

// Serves the list on a listening socket from a thread of its own, one connection after another;
// a client gets a few seconds to send its request.
class Server {
public:
    explicit Server(uint64_t expiryMs = 5 * 60 * 1000) : list_(expiryMs) {}
    ~Server() { Stop(); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Listens on a numeric address (port 0: any free port) and starts serving.
    tcp::Status Start(std::string_view address, uint16_t port);
    uint16_t Port() const { return port_; }
    // Stops serving and closes the socket: from then on connections are refused.
    void Stop();
    // The request lines served so far ("GET /tvkserver/client.php HTTP/1.0"), and each peer.
    struct Request {
        std::string line, peer;
    };
    std::vector<Request> Requests() const;
    std::vector<ListedGame> Games();
    // Called with each request served (from the serving thread), for a log.
    void OnRequest(std::function<void(const Request&)> log) { log_ = std::move(log); }

private:
    void Serve();
    void ServeOne(tcp::Socket& connection);

    tcp::Listener listener_;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex lock_;
    GameList list_;
    std::vector<Request> requests_;
    std::function<void(const Request&)> log_;
};

}  // namespace master
