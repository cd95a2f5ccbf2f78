// The game's one network connection: the host of a session or a client of one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct NetEvent;

class NetSession {
public:
    static constexpr int kAllPlayers = 0;  // send target: every player

    // Closes the session; runs before the session is freed.
    void Shutdown();
    // Delivers the session's notices and messages on the calling thread, for up to `budgetMs`.
    void DoWork(uint32_t budgetMs);
    void SendMapName(const std::string& path, int target);

    std::vector<NetEvent*> eventsToAllUnreliable;  // owned until flushed
    bool isHost = false;
    bool joined = false;  // a client that the host has described itself to
};
