/*
 * Gives each waiting event a single owner: the destructor frees the outbox, and a move leaves the
 * source's outbox empty so that nothing is freed twice.
 */
#include "net/net_player.h"

#include <utility>

#include "net/net_event.h"

NetPlayer::~NetPlayer() { FreeEvents(outbox); }

NetPlayer::NetPlayer(NetPlayer&& other) noexcept
    : info(other.info), input(other.input), outbox(std::exchange(other.outbox, {})), ping(other.ping) {}

NetPlayer& NetPlayer::operator=(NetPlayer&& other) noexcept {
    if (this != &other) {
        // Overwriting the vector would lose the only pointers to the events still waiting here.
        FreeEvents(outbox);
        info = other.info;
        input = other.input;
        outbox = std::exchange(other.outbox, {});
        ping = other.ping;
    }
    return *this;
}
