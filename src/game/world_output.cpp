// What the world's rules tell the game: its network role, sounds and rumble, the events for the
// peers, and the end of a campaign mission; and the chat key that starts typing in play.
#include "frontend/front_end_menu.h"
#include "net/net_session.h"
#include "game/game.h"

namespace {

constexpr int kKeyT = 0x14;
constexpr int kChatLength = 80;

}  // namespace

NetworkRole Game::Role() const {
    if (!session) return NetworkRole::Offline;
    if (session->isHost) return NetworkRole::Host;
    return session->joined ? NetworkRole::Client : NetworkRole::Joining;
}

void Game::PlaySoundEffect(int slot) {
    if (soundOn) PlaySound(slot);
}

void Game::QueueEvent(NetEvent* event, bool reliable) {
    if (!session) {
        delete event;
        return;
    }
    (reliable ? session->eventsToAll : session->eventsToAllUnreliable).push_back(event);
}

InputSlot* Game::LocalPlayerInput() { return session ? session->inputSlot : nullptr; }

void Game::EndMission(uint32_t now, bool playersOut) {
    stateChangeTick = now;
    state = GameState::MissionEnding;
    if (playersOut && menu && menu->rotation.mapListFlag) nextMapRequested = true;
}

void Game::StartChatOnKey() {
    if (textEntryActive || !keyReleased[kKeyT]) return;
    keyReleased[kKeyT] = 0;
    if (session) {
        session->chatInput[0] = '\0';
        BeginTextEntry(session->chatInput, kChatLength);
    }
}
