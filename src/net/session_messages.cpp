// The session messages: what each sender writes, and the checks and handling of what arrives.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "net/net_event.h"
#include "net/net_session.h"
#include "net/peer_checks.h"
#include "net/text_field.h"
#include "platform/os/numbers.h"
#include "platform/os/tick.h"
#include "world/map/byte_cursor.h"

using namespace net_wire;

namespace {

// The vector starts zeroed, so bytes that the text does not fill go out as 0.
void Text(ByteWriter& w, std::string_view text, size_t width) {
    std::vector<char> field(width);
    SetTextField(field, text);
    w.Bytes(std::string_view(field.data(), width));
}

// A received field's text; one without a NUL ends before its last byte, as if that were one.
std::string_view Text(ByteReader& r, size_t width) {
    // Looking at width - 1 bytes means a 20-byte name field yields at most 19, even with no NUL in
    // it. The result is a view into the message, so callers copy what they keep.
    std::span<const uint8_t> bytes = r.Bytes(width);
    return TextField(std::span<const char>(reinterpret_cast<const char*>(bytes.data()), width - 1));
}

// Puts three 32-bit words before the payload: the type, the payload's length and a zero that
// OnReceive skips. A payload of 50 bytes makes a message of 62.
std::vector<uint8_t> Frame(NetMessageType type, std::span<const uint8_t> payload) {
    ByteWriter w;
    w.I32(int32_t(type));
    w.I32(int32_t(payload.size()));
    w.I32(0);
    w.Bytes(payload);
    return w.Take();
}

// ClampInput would quietly turn a NaN into 0; this test lets OnReceive refuse the whole input
// instead.
bool Finite(const InputSlot& s) {
    return std::isfinite(s.moveX) && std::isfinite(s.moveY) && std::isfinite(s.moveZ) && std::isfinite(s.turn);
}

}  // namespace

bool InputSlotEquals(const InputSlot& a, const InputSlot& b) {
    return a.moveX == b.moveX && a.moveY == b.moveY && a.moveZ == b.moveZ && a.turn == b.turn && a.fire == b.fire &&
           a.buttonB == b.buttonB && a.fireReleased == b.fireReleased && a.buttonA == b.buttonA &&
           a.basic == b.basic && a.frozen == b.frozen;
}

// The host's messages all pass through here, so this one test keeps them from its own player and
// makes them do nothing on a client. kAllPlayers goes on to the session layer unchanged.
void NetSession::SendToPlayer(std::span<const uint8_t> message, int target, session::Delivery delivery,
                              uint32_t timeoutMs) {
    if (!server || target == -1) return;
    server->SendTo(session::PlayerId(target), message, delivery, timeoutMs);
}

void NetSession::SendToHost(std::span<const uint8_t> message, session::Delivery delivery) {
    if (client) client->Send(message, delivery);
}

// The host ignores a line whose id is not the sender's, so one sent before YourId has set ownId is
// lost.
void NetSession::SendChat(std::string_view text) {
    ByteWriter w;
    w.I32(int32_t(NetMessageType::Chat));
    w.I32(ownId);
    Text(w, text, kChatText);
    SendToHost(w.Data(), session::Delivery::Guaranteed);
}

void NetSession::BroadcastChat(std::string_view text) {
    ByteWriter w;
    w.I32(int32_t(NetMessageType::Chat));
    w.I32(-1);
    Text(w, text, kChatText);
    SendToPlayer(w.Data(), kAllPlayers, session::Delivery::Guaranteed);
    // Nothing is sent to the host's own player, so its copy is added directly, cut to the length
    // that fits the clients' field.
    AddChatLine(text.substr(0, kChatText - 1));
}

// Colour goes before unit, the reverse of PlayerRecord, and OnReceive reads them in this order.
// Swapping them on one side would still pass the size check.
void NetSession::SendPlayerInfo(const PlayerRecord& player, int target) {
    ByteWriter w;
    w.I32(int32_t(NetMessageType::PlayerInfo));
    w.I32(player.playerId);
    w.I32(player.colour);
    w.I32(player.unitId);
    Text(w, TextField(player.name), sizeof player.name);
    SendToPlayer(w.Data(), target, session::Delivery::Guaranteed);
}

void NetSession::BroadcastPlayerGone(int playerId) {
    ByteWriter w;
    w.I32(int32_t(NetMessageType::PlayerGone));
    w.I32(playerId);
    SendToPlayer(w.Data(), kAllPlayers, session::Delivery::Guaranteed);
}

void NetSession::SendLeaving() {
    ByteWriter w;
    w.I32(int32_t(NetMessageType::Leaving));
    w.I32(ownId);
    SendToHost(w.Data(), session::Delivery::Guaranteed);
}

// The host's own player is in the list, so even the first client to arrive receives a PlayerInfo,
// which is what sets its joined flag.
void NetSession::WelcomePlayer(int playerId) {
    for (const NetPlayer& p : players)
        if (p.info.playerId != playerId) SendPlayerInfo(p.info, playerId);
    ByteWriter w;
    w.I32(int32_t(NetMessageType::YourId));
    w.I32(playerId);
    SendToPlayer(w.Data(), playerId, session::Delivery::Guaranteed);
}

// The field needs room for the closing NUL, so a path of 99 bytes is sent and one of 100 is not.
void NetSession::SendMapName(const std::string& path, int target) {
    // Cutting the path would name another file.
    if (path.size() >= kMapPath) return;
    ByteWriter w;
    w.I32(int32_t(NetMessageType::MapName));
    Text(w, path, kMapPath);
    SendToPlayer(w.Data(), target, session::Delivery::Guaranteed);
}

void NetSession::BroadcastSnapshot(std::span<const uint8_t> payload) {
    SendToPlayer(Frame(NetMessageType::Snapshot, payload), kAllPlayers, session::Delivery::NotGuaranteed,
                 kSnapshotTimeoutMs);
}

void NetSession::SendEventBatch(std::span<const uint8_t> payload, int target, session::Delivery delivery) {
    SendToPlayer(Frame(NetMessageType::EventBatch, payload), target, delivery);
}

void NetSession::SendEventBatchToHost(std::span<const uint8_t> payload) {
    SendToHost(Frame(NetMessageType::EventBatch, payload), session::Delivery::Guaranteed);
}

// The id follows the slot here, unlike in the chat message, and OnReceive decodes them in the same
// order.
void NetSession::SendInputState(const InputSlot& slot) {
    ByteWriter w;
    w.I32(int32_t(NetMessageType::InputState));
    w.Bytes(EncodeInputSlot(slot));
    w.I32(ownId);
    SendToHost(w.Data(), session::Delivery::Guaranteed);
}

void NetSession::SendFreeColours(std::span<const int> colours, int target) {
    // The list {1, 3, 6} gives the flags 0, 1, 0, 1; the range test keeps the 6 from writing past
    // the array.
    uint8_t flags[4] = {};
    for (int c : colours)
        if (c >= 0 && c < 4) flags[c] = 1;
    ByteWriter w;
    w.I32(int32_t(NetMessageType::FreeColours));
    w.Bytes(flags);
    SendToPlayer(w.Data(), target, session::Delivery::Guaranteed);
}

void NetSession::SendColourChoice(int colour) {
    ByteWriter w;
    w.I32(int32_t(NetMessageType::ColourChoice));
    Text(w, TextField(playerName), sizeof playerName);
    w.I32(ownId);
    w.I32(colour);
    SendToHost(w.Data(), session::Delivery::Guaranteed);
}

// The index holds only until players changes.
int NetSession::FindPlayerByUnit(int unitId) const {
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i].info.unitId == unitId) return int(i);
    return -1;
}

void NetSession::AddChatLine(std::string_view text) { chatLines.emplace_back(text); }

void NetSession::RefreshPings() {
    if (server && players.size() > 1) {
        for (NetPlayer& p : players) {
            if (p.info.playerId == -1) continue;
            p.ping = int(server->RoundTripMs(session::PlayerId(p.info.playerId)));
            // Release hands the event to the outbox, which then owns it and frees it if it is
            // never sent.
            p.outbox.push_back(EventRecord(NetEventCode::Ping).Int(p.ping).Release());
        }
    }
    // Set on every call, even on a client or with no remote player, so it marks the last call and
    // not the last measurement.
    lastPingTick = os::TickCount();
}

// A client has only its host to ask about, so it ignores playerId. On the host -1 is answered
// here, since that value names no player to the session layer.
size_t NetSession::BytesWaiting(int playerId) const {
    if (server) return playerId == -1 ? 0 : server->BytesWaiting(session::PlayerId(playerId));
    return client ? client->BytesWaiting() : 0;
}

bool NetSession::Dropped(int playerId) const {
    // Looks the id up with find because operator[] would add an entry for a player that is only
    // being asked about.
    auto it = peerClients.find(playerId);
    return it != peerClients.end() && it->second.dropped;
}

void NetSession::DropPeer(int playerId) {
    if (!isHost || playerId == -1) return;
    // Creates the entry if the client has sent nothing yet, so that the flag has a place. It stays
    // until PlayerDestroyed erases it, and OnReceive refuses whatever still arrives in between.
    peer::Client& c = peerClients[playerId];
    if (c.dropped) return;
    // Set before Drop and before the message is queued, so a second call returns early and queues
    // nothing.
    c.dropped = true;
    if (server) server->Drop(session::PlayerId(playerId));
    // Out of the game at once; the session layer's notice that follows finds it gone.
    std::lock_guard lock(inboxLock);
    inbox.push_back(NetMessage::PlayerGone(playerId));
}

// Tests the rate, type, size and direction in turn, then the fields of the type at hand. Chat,
// player descriptions, the own id and inputs take effect at once; the rest waits in the inbox for
// the drain. The caller must hold inboxLock, as OnSessionMessage does, because inbox and players
// are changed here without taking it.
void NetSession::OnReceive(int32_t sender, std::span<const uint8_t> message) {
    const uint32_t now = os::TickCount();
    if (isHost) {
        peer::Client& from = peerClients[sender];
        if (from.dropped) return;
        // Charged before the message is looked at, so malformed ones count too. From a full budget
        // 4000 pass at once, and the next in the same tick ends the connection.
        if (!from.messages.Take(now, peer::kMessagesPerSecond, peer::kMessageBurst)) {
            DropPeer(sender);
            return;
        }
    }
    if (message.size() < 4) return;
    ByteReader r(message);
    uint32_t code = r.U32();
    // Reading the code as unsigned lets one comparison refuse negative values too. The three
    // tables below are indexed by it, so a new type needs this bound and every table extended
    // together.
    if (code > uint32_t(NetMessageType::ColourChoice)) return;
    auto type = NetMessageType(code);
    // A 0 stands for no fixed size. Since the message has at least 4 bytes it can never match, so
    // such a type gets through only as a frame.
    static constexpr size_t kSizes[] = {kChatSize,      kPlayerInfoSize,  kIdMessageSize, kIdMessageSize,
                                        kIdMessageSize, kMapNameSize,     0,              0,
                                        0,              kInputStateSize, kFreeColoursSize, kColourChoiceSize};
    bool frame = type == NetMessageType::Snapshot || type == NetMessageType::EventBatch;
    if (!frame && message.size() != kSizes[code]) return;

    // What only the host sends, and what only a client sends.
    static constexpr bool kFromHost[] = {true, true, true, false, true, true, false, true, true, false, true, false};
    static constexpr bool kFromClient[] = {true, false, false, true, false, false, false, false, true, true, false, true};
    // Each end looks up what its peer may send. A type that is false in both tables is never taken
    // from the network.
    if (isHost ? !kFromClient[code] : !kFromHost[code]) return;

    switch (type) {
        case NetMessageType::Chat: {
            int32_t id = r.I32();
            std::string text(Text(r, kChatText));
            if (!isHost) {
                // A client ignores the id and shows the text as it stands, since the host has
                // already put the name in front of a relayed line.
                AddChatLine(text);
                break;
            }
            if (id != sender) return;
            // Lines beyond the sender's budget are not relayed.
            if (!peerClients[sender].chat.Take(now, peer::kChatLinesPerSecond, peer::kChatBurst)) return;
            for (const NetPlayer& p : players) {
                if (p.info.playerId != id) continue;
                // The name comes from the host's own record, not from the message. It and the "> "
                // use up part of the field, so a long text loses its end in the cut below.
                std::string line = os::FormatC("%s> %s", std::string(TextField(p.info.name)).c_str(), text.c_str());
                BroadcastChat(line.substr(0, kChatText - 1));
                break;
            }
            break;
        }
        case NetMessageType::PlayerInfo: {
            PlayerRecord record;
            record.playerId = r.I32();
            record.colour = r.I32();
            record.unitId = r.I32();
            SetTextField(record.name, Text(r, sizeof record.name));
            // The unit and colour index the client's tank and colour tables.
            if (record.colour < 0 || record.colour > 7 || record.unitId < 0 || record.unitId > 7) return;
            // A player described again is described anew, not twice.
            auto same = std::find_if(players.begin(), players.end(),
                                     [&](const NetPlayer& p) { return p.info.playerId == record.playerId; });
            // Assigning a fresh NetPlayer also frees the old outbox and resets the input and ping.
            if (same != players.end())
                *same = NetPlayer(record);
            else
                players.emplace_back(record);
            joined = true;
            break;
        }
        case NetMessageType::PlayerGone:
            // The player list is left alone here; the player goes when the drain handles this
            // message.
            inbox.push_back(NetMessage::PlayerGone(r.I32()));
            break;
        case NetMessageType::Leaving:
            // A client can only announce its own departure, never another player's.
            if (r.I32() != sender) return;
            inbox.push_back(NetMessage::PlayerGone(sender));
            break;
        case NetMessageType::YourId:
            ownId = r.I32();
            break;
        case NetMessageType::MapName: {
            auto m = std::make_unique<NetMessage>();
            m->type = type;
            SetTextField(m->path, Text(r, kMapPath));
            inbox.push_back(std::move(m));
            break;
        }
        case NetMessageType::Snapshot:
        case NetMessageType::EventBatch: {
            // Frames skipped the fixed-size test above, so the header's presence is checked here
            // before it is read.
            if (message.size() < kFrameHeader) return;
            uint32_t n = r.U32();
            r.Skip(4);
            // The stated length must fit what came: 50 with 40 bytes left is refused, while 40
            // with 50 left takes 40 and ignores the rest.
            if (n == 0 || n > r.Remaining() || n > kMaxFramePayload) return;
            auto m = std::make_unique<NetMessage>();
            m->type = type;
            // The id is the one the session layer reported, as a frame carries none of its own.
            m->playerId = sender;
            std::span<const uint8_t> payload = r.Bytes(n);
            // Copied because the span only views the received message, while the drain reads the
            // payload later.
            m->payload.assign(payload.begin(), payload.end());
            inbox.push_back(std::move(m));
            break;
        }
        case NetMessageType::InputState: {
            InputSlot slot = DecodeInputSlot(r.Bytes(kInputSlotBytes).first<kInputSlotBytes>());
            int32_t id = r.I32();
            if (id != sender || !Finite(slot)) return;
            // The slot never names one of this machine's controllers, nor stops being read.
            slot.joystickIndex = -1;
            slot.frozen = 0;
            // Finite has already refused NaN and infinity, so this only limits real numbers: a
            // moveX of 3 becomes 1.
            peer::ClampInput(slot);
            // Stored directly and not queued, so a newer input replaces one the game has not read
            // yet.
            for (NetPlayer& p : players)
                if (p.info.playerId == id) p.input = slot;
            break;
        }
        case NetMessageType::FreeColours: {
            auto m = std::make_unique<NetMessage>();
            m->type = type;
            // Any non-zero byte counts as set.
            for (uint8_t& f : m->flags) f = r.U8() != 0;
            inbox.push_back(std::move(m));
            break;
        }
        case NetMessageType::ColourChoice: {
            auto m = std::make_unique<NetMessage>();
            m->type = type;
            SetTextField(m->name, Text(r, sizeof m->name));
            m->playerId = r.I32();
            m->colour = r.I32();
            // A choice is limited to the four colours that SendFreeColours can offer, although
            // PlayerInfo accepts 0 to 7. On refusal the unique_ptr frees the message.
            if (m->playerId != sender || m->colour < 0 || m->colour > 3) return;
            inbox.push_back(std::move(m));
            break;
        }
        // The end of a session is reported through OnSessionMessage, so a received message of this
        // type has no effect.
        case NetMessageType::SessionEnded:
            break;
    }
}
