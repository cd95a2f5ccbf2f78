// The host's flush of its event queues and every player's per-frame input sender.
#include "net/net_event.h"
#include "net/net_session.h"
#include "game/game.h"
#include "world/objects/tank.h"

namespace {

// The last slot sent; all zero before the first.
InputSlot LastSentInput{};

void Flush(NetSession& session, std::vector<NetEvent*>& queue, int target, session::Delivery delivery) {
    if (queue.empty()) return;
    if (auto batch = EncodeEventBatch(queue)) session.SendEventBatch(*batch, target, delivery);
    FreeEvents(queue);
}

}  // namespace

void Game::FlushNetEvents() {
    if (!session) return;
    Flush(*session, session->eventsToAllUnreliable, NetSession::kAllPlayers, session::Delivery::NotGuaranteed);
    Flush(*session, session->eventsToAll, NetSession::kAllPlayers, session::Delivery::Guaranteed);
    for (NetPlayer& p : session->players) {
        // Nothing is sent to the host's own player.
        if (p.info.playerId == -1)
            FreeEvents(p.outbox);
        else
            Flush(*session, p.outbox, p.info.playerId, session::Delivery::Guaranteed);
    }
}

void Game::SendInput() {
    if (!session) return;
    if (!session->inputSlot) session->inputSlot = &inputSlots[0];
    if (!InputSlotEquals(*session->inputSlot, LastSentInput)) {
        LastSentInput = *session->inputSlot;
        if (session->isHost) {
            for (NetPlayer& p : session->players)
                if (p.info.playerId == session->ownId) p.input = LastSentInput;
        } else {
            session->SendInputState(LastSentInput);
        }
    }
    if (session->isHost || !localTank) return;
    // The client's own tank and its shots, in one batch to the host.
    std::vector<NetEvent*> batch;
    NetEvent position = EventRecord(NetEventCode::ClientTankPosition)
                            .Float(localTank->position.x)
                            .Float(localTank->position.z)
                            .Float(localTank->heading)
                            .Int(session->ownId)
                            .Record();
    batch.push_back(&position);
    for (NetEvent* e : session->eventsToAll) {
        auto code = NetEventCode(e->Code());
        if (code == NetEventCode::ProjectileFired || code == NetEventCode::GuidedProjectileFired) batch.push_back(e);
    }
    session->SendEventBatchToHost(*EncodeEventBatch(batch, true));
    FreeEvents(session->eventsToAll);
}
