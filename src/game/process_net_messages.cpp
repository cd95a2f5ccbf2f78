#include <mutex>

#include "net/net_session.h"
#include "net/peer_checks.h"
#include "game/game.h"

void Game::ProcessNetMessages() {
    if (!session) return;
    {
        std::lock_guard lock(session->inboxLock);
        // A bounded share of work per frame: a flood waits in the inbox and cannot stall the game.
        for (size_t handled = 0; !session->inbox.empty() && handled < peer::kInboxItemsPerFrame; ++handled) {
            std::unique_ptr<NetMessage> item = std::move(session->inbox.front());
            session->inbox.pop_front();
            HandleNetMessage(*item);
        }
    }
    if (session->closeRequested) {
        // A chat line or a name being typed lives in the session: its entry ends with it.
        if (textBuffer == session->chatInput || textBuffer == session->playerName || textBuffer == session->serverName)
            EndTextEntry(false);
        session->Shutdown();
        delete session;
        session = nullptr;
        return;
    }
    // The end of the network tick: what it sent goes out now.
    session->Flush();
}
