// tarvok-master-server: the list of open Internet games for a group of players.
//
//   tarvok-master-server [--listen ADDRESS] [--port PORT] [--expire SECONDS]
//
// Listens on ADDRESS (default 0.0.0.0, every IPv4 address) and PORT (default 80, which needs the
// right to bind it; the game's "masterServer" setting takes "host:port" for any other), and drops
// a game that has not been announced again within SECONDS (default 300). Prints each request it
// serves; ends on Ctrl+C or SIGTERM.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "list_server.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: tarvok-master-server [--listen ADDRESS] [--port PORT] [--expire SECONDS]\n");
    return 2;
}

bool ReadNumber(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < low || value > high) return false;
    out = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string address = "0.0.0.0";
    long port = 80, expire = 300;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        if (arg == "--listen") {
            address = value;
        } else if (arg == "--port") {
            if (!ReadNumber(value, 0, 65535, port)) return Usage();
        } else if (arg == "--expire") {
            if (!ReadNumber(value, 1, 24 * 3600, expire)) return Usage();
        } else {
            return Usage();
        }
    }

    // The signals that end the server wait for sigwait below, not for a handler.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    master::Server server(uint64_t(expire) * 1000);
    server.OnRequest([](const master::Server::Request& r) {
        std::printf("%s %s\n", r.peer.c_str(), r.line.c_str());
        std::fflush(stdout);
    });
    if (tcp::Status status = server.Start(address, uint16_t(port)); status != tcp::Status::Ok) {
        std::fprintf(stderr, "tarvok-master-server: cannot listen on %s port %ld: %s\n", address.c_str(), port,
                     tcp::StatusText(status));
        return 1;
    }
    std::printf("listening on %s port %u, games expire after %ld s\n", address.c_str(), unsigned(server.Port()), expire);
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    server.Stop();
    return 0;
}
