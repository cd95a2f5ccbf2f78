// Session messages: what the senders put on the wire, what the receiver takes in, and what it
// refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "inbox.h"
#include "net/net_event.h"
#include "net/net_session.h"
#include "net/text_field.h"
#include "platform/os/tick.h"
#include "sessions.h"
#include "world/map/byte_cursor.h"

namespace {

using namespace nettest;

// Checks what sessions put in their inbox, chat lines and player list, first from bytes built by
// hand and then from messages sent over a loopback network. The helpers lay out a message as a
// 32-bit type followed by its fields, so a case can be one byte short or name the wrong player.
// SessionMessagesTest hands such bytes straight to OnReceive and picks the host or client role for
// each message. SessionExchangeTest joins real clients, calls the senders and then Pump, which
// lets the host and after it the clients take the messages in. Both run on a manual clock, so time
// moves only when a test advances it.
constexpr int32_t kSender = 5;

// Each word takes 4 bytes and `pad` zero bytes follow: Words({8, 1}, 3) is 11 bytes, one short of
// a frame's 12-byte header.
std::vector<uint8_t> Words(std::initializer_list<int32_t> words, size_t pad = 0) {
    ByteWriter w;
    for (int32_t v : words) w.I32(v);
    for (size_t i = 0; i < pad; ++i) w.U8(0);
    return w.Take();
}

// The resize fills the field with zeros but can also cut, and a text as long as `width` leaves no
// terminator. A width of 104 gives the 112 bytes of a chat message.
std::vector<uint8_t> Text(int32_t type, int32_t id, std::string_view text, size_t width) {
    std::vector<uint8_t> m = Words({type, id});
    m.insert(m.end(), text.begin(), text.end());
    m.resize(8 + width, 0);
    return m;
}

// The id comes last, after the slot: 4 bytes of type, 28 of slot and 4 of id make 36, which Cut
// turns into the refused 35.
std::vector<uint8_t> Input(const InputSlot& slot, int32_t id) {
    std::vector<uint8_t> m = Words({9});
    auto bytes = EncodeInputSlot(slot);
    m.insert(m.end(), bytes.begin(), bytes.end());
    ByteWriter w;
    w.I32(id);
    m.insert(m.end(), w.Data().begin(), w.Data().end());
    return m;
}

// Twenty zero bytes lie between type and id, so the whole is 4 + 20 + 4 + 4 = 32 bytes.
std::vector<uint8_t> ColourChoice(int32_t id, int32_t colour) {
    std::vector<uint8_t> m = Words({11}, 20);
    ByteWriter w;
    w.I32(id);
    w.I32(colour);
    m.insert(m.end(), w.Data().begin(), w.Data().end());
    return m;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> m) {
    m.pop_back();
    return m;
}

// The stated length `n` and the bytes that really follow the header are separate, so that a test
// can make them disagree.
std::vector<uint8_t> Frame(int32_t type, int32_t n, size_t bytes) { return Words({type, n, 0}, bytes); }

class SessionMessagesTest : public ::testing::Test, public Sessions {
protected:
    // The only player has the id that Receive gives as the sender, and its moveX of 0.5 is a mark
    // that shows whether a message touched its input.
    SessionMessagesTest() {
        s->players.emplace_back(PlayerRecord{1, kSender, 2, 1, "Guest"});
        s->players.back().input.moveX = 0.5f;
    }
    // Skips the network. The role is set on every call because the same bytes can be valid for a
    // client and refused by a host.
    void Receive(bool host, const std::vector<uint8_t>& m) {
        s->isHost = host;
        s->OnReceive(kSender, m);
    }

    // Members are built in this order and destroyed in reverse, so the manual clock is in place
    // for the session's whole life.
    os::ManualClock clock{5000};
    os::ScopedClock useClock{clock};
    std::unique_ptr<NetSession> s = New("Hostess");
};

TEST_F(SessionMessagesTest, MessagesOfTheWrongSizeSenderOrValuesChangeNothing) {
    InputSlot nan;
    nan.moveZ = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        bool host;
        std::vector<uint8_t> message;
    } cases[] = {
        {"three bytes", true, {0, 0, 0}},
        {"type 12", true, Words({12, 0})},
        {"a negative type", true, Words({-1, 0})},
        {"chat of 111 bytes", true, Text(0, kSender, "hi", 103)},
        {"chat of 113 bytes", true, Text(0, kSender, "hi", 105)},
        {"chat naming another sender", true, Text(0, kSender + 1, "hi", 104)},
        {"a player record from a client", true, Text(1, 9, "", 28)},
        {"player gone from a client", true, Words({2, kSender})},
        {"a map from a client", true, Text(5, 0, "Maps//a.map", 96)},
        {"a snapshot from a client", true, Frame(7, 4, 4)},
        {"leaving for another player", true, Words({3, kSender + 1})},
        {"input for another player", true, Input({}, kSender + 1)},
        {"input that is not a number", true, Input(nan, kSender)},
        {"input of 35 bytes", true, Cut(Input({}, kSender))},
        {"colour choice for another player", true, ColourChoice(kSender + 1, 1)},
        {"colour choice of colour 4", true, ColourChoice(kSender, 4)},
        {"session ended on the wire", true, Words({6})},
        {"frame of 11 bytes", true, Words({8, 1}, 3)},
        {"frame of length 0", true, Frame(8, 0, 4)},
        {"frame of negative length", true, Frame(8, -1, 4)},
        {"frame longer than what came", true, Frame(8, 5, 4)},
        {"frame of length 2^31 - 1", true, Frame(8, 0x7FFFFFFF, 4)},
        {"player record of 40 bytes", false, Text(1, 9, "", 32)},
        {"player record of colour 8", false, Words({1, 9, 8, 0}, 20)},
        {"player record of unit -1", false, Words({1, 9, 0, -1}, 20)},
        {"map name of 103 bytes", false, Text(5, 0, "Maps//a.map", 95)},
        {"leaving sent to a client", false, Words({3, kSender})},
        {"input sent to a client", false, Input({}, kSender)},
        {"colour choice sent to a client", false, ColourChoice(kSender, 1)},
        {"free colours of 9 bytes", false, Words({10, 0}, 1)},
    };
    // One session serves all the cases, which works because a refused message leaves nothing
    // behind for the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Receive(c.host, c.message);
        EXPECT_TRUE(s->inbox.empty());
        EXPECT_TRUE(s->chatLines.empty());
        // Fatal, unlike the checks around it, because the next line indexes the list.
        ASSERT_EQ(s->players.size(), 1u);
        EXPECT_EQ(s->players[0].input.moveX, 0.5f);
        EXPECT_EQ(s->ownId, -1);
    }
}

TEST_F(SessionMessagesTest, WellFormedMessagesAreTakenIn) {
    // A frame may arrive with more bytes than its length: the payload is the length.
    Receive(true, Frame(8, 4, 6));
    // Six bytes followed the header but the length said 4, so the last two are left out.
    ASSERT_EQ(s->inbox.size(), 1u);
    EXPECT_EQ(s->inbox[0]->payload.size(), 4u);
    EXPECT_EQ(s->inbox[0]->playerId, kSender);
    Receive(true, Words({3, kSender}));
    EXPECT_EQ(Inbox(*s).back(), Gone(kSender));

    // The slot never names a controller of the host, nor is it frozen there.
    InputSlot slot;
    slot.moveZ = -1;
    slot.fire = 1;
    slot.frozen = 1;
    slot.joystickIndex = 2;
    Receive(true, Input(slot, kSender));
    // The controls come through as sent, while frozen = 1 and joystickIndex = 2 end up as 0 and
    // -1.
    EXPECT_EQ(s->players[0].input.moveZ, -1);
    EXPECT_EQ(s->players[0].input.fire, 1);
    EXPECT_EQ(s->players[0].input.frozen, 0);
    EXPECT_EQ(s->players[0].input.joystickIndex, -1);

    Receive(true, ColourChoice(kSender, 3));
    EXPECT_EQ(s->inbox.back()->type, NetMessageType::ColourChoice);
    EXPECT_EQ(s->inbox.back()->colour, 3);

    // On a client: player records in the message's order (colour, then unit), a player
    // described again replaces its record, and an unterminated path ends at its field.
    s->players.clear();
    Receive(false, Text(1, 9, "", 28));
    Receive(false, Words({1, 9, 3, 6}, 20));
    // Both records carry id 9, so the second overwrites the colour and unit of the first instead
    // of adding a player.
    ASSERT_EQ(s->players.size(), 1u);
    EXPECT_EQ(s->players[0].info.colour, 3);
    EXPECT_EQ(s->players[0].info.unitId, 6);
    // Already true here, although the message that sets ownId comes only further down.
    EXPECT_TRUE(s->joined);
    // The path field starts right after the type, so the word passed as id is its first four
    // characters, "////". It has 4 + 96 = 100 bytes, the last of which is given up for the
    // terminator: 4 slashes and 95 letters remain.
    Receive(false, Text(5, 0x2F2F2F2F, std::string(96, 'm'), 96));
    EXPECT_EQ(TextField(s->inbox.back()->path), "////" + std::string(95, 'm'));
    Receive(false, Words({4, 17}));
    EXPECT_EQ(s->ownId, 17);
    // A client takes chat that names an id other than the one it came from, which a host refuses.
    // Of the 104 characters 103 are kept, for the same reason as with the path.
    Receive(false, Text(0, -1, std::string(104, 'c'), 104));
    EXPECT_EQ(s->chatLines, (std::vector<std::string>{std::string(103, 'c')}));
}

class SessionExchangeTest : public ::testing::Test, public Sessions {
protected:
    // Services every end once, the host first.
    void Pump() {
        // With the host first, a client's flushed chat is read and relayed in time for the clients
        // to get it in the same Pump.
        host->DoWork(1000);
        for (auto& c : clients) c->DoWork(1000);
    }
    // The host has to work once to notice the newcomer, whose id is then read from the newest
    // inbox item. The player is not added to host->players; tests do that themselves.
    int32_t Joined(std::string_view name) {
        clients.push_back(Join(*host, name));
        host->DoWork(1000);
        return host->inbox.back()->playerId;
    }

    os::ManualClock clock{5000};
    os::ScopedClock useClock{clock};
    std::unique_ptr<NetSession> host = Host("Hostess");
    std::vector<std::unique_ptr<NetSession>> clients;
};

TEST_F(SessionExchangeTest, ANewcomerLearnsThePlayersItsIdTheMapAndTheFreeColours) {
    // Here the unit (4) stands before the colour (2), the reverse of their order in the message.
    host->players.emplace_back(PlayerRecord{1, -1, 4, 2, "Hostess"});
    host->players.emplace_back(PlayerRecord{1, 40, 1, 1, "Earlier"});
    int32_t id = Joined("Guest");
    host->players.emplace_back(PlayerRecord{1, id, 0, 0, "Guest"});
    host->WelcomePlayer(id);
    host->SendMapName("Maps//" + std::string(94, 'x'), id);  // 100 characters do not fit
    host->SendMapName("Maps//arena.map", id);
    // The list becomes four flags, one for each colour from 0 to 3: the second 1 changes nothing
    // and 6 has no flag, which leaves 0, 1, 0, 1.
    const int colours[] = {1, 3, 1, 6};
    host->SendFreeColours(colours, id);
    Pump();

    NetSession& guest = *clients[0];
    EXPECT_EQ(guest.ownId, id);
    // The host lists three players by now, but the guest is not sent its own record.
    ASSERT_EQ(guest.players.size(), 2u);
    EXPECT_EQ(guest.players[0].info.playerId, -1);
    EXPECT_EQ(guest.players[0].info.unitId, 4);
    EXPECT_EQ(guest.players[0].info.colour, 2);
    EXPECT_EQ(TextField(guest.players[1].info.name), "Earlier");
    // The path that was too long left no item at all, not a shortened one.
    ASSERT_EQ(guest.inbox.size(), 2u);
    EXPECT_EQ(TextField(guest.inbox[0]->path), "Maps//arena.map");
    EXPECT_EQ(guest.inbox[1]->type, NetMessageType::FreeColours);
    EXPECT_EQ((std::vector<uint8_t>(guest.inbox[1]->flags, guest.inbox[1]->flags + 4)),
              (std::vector<uint8_t>{0, 1, 0, 1}));
}

TEST_F(SessionExchangeTest, ChatIsRelayedToEveryoneAsTheSendersNameAndText) {
    // The line is 19 + 2 + 79 = 100 characters, which still fits the 103 that a chat message can
    // hold.
    const std::string name = "Nineteen characters", text(79, 't');
    int32_t a = Joined(name);
    int32_t b = Joined("Other");
    host->players.emplace_back(PlayerRecord{1, a, 0, 0, ""});
    SetTextField(host->players.back().info.name, name);
    host->players.emplace_back(PlayerRecord{1, b, 1, 1, "Other"});
    Pump();
    // WelcomePlayer is not called in this test, so the ids are set by hand. The host only accepts
    // chat and input that name the player they came from.
    for (auto& c : clients) c->ownId = c == clients[0] ? a : b;

    clients[0]->SendChat(text);
    clients[0]->Flush();
    Pump();
    const std::vector<std::string> line{name + "> " + text};
    EXPECT_EQ(host->chatLines, line);
    // The sender gets its own line once too, through the relay.
    for (auto& c : clients) EXPECT_EQ(c->chatLines, line);

    // The client's input reaches its own player on the host.
    InputSlot slot;
    slot.turn = 1;
    clients[1]->SendInputState(slot);
    clients[1]->Flush();
    Pump();
    EXPECT_EQ(host->players[0].input.turn, 0);
    EXPECT_EQ(host->players[1].input.turn, 1);
}

TEST_F(SessionExchangeTest, ASnapshotNotDeliveredWithinItsTimeOutIsDropped) {
    Joined("Guest");
    Pump();
    // Drops what joining left behind, so that only snapshots sent from here on are counted.
    clients[0]->inbox.clear();
    // Returns the first byte of each snapshot, which tells the three apart, and empties the inbox
    // so that the next call sees only newer ones.
    auto snapshots = [&] {
        std::vector<uint8_t> got;
        for (const auto& item : clients[0]->inbox)
            if (item->type == NetMessageType::Snapshot) got.push_back(item->payload.at(0));
        clients[0]->inbox.clear();
        return got;
    };
    const uint8_t first[] = {1, 0, 0, 0}, late[] = {2, 0, 0, 0}, next[] = {3, 0, 0, 0};
    host->BroadcastSnapshot(first);
    // A snapshot exactly as old as the time-out is still delivered; one millisecond more, as
    // below, and it is dropped.
    clock.Advance(NetSession::kSnapshotTimeoutMs);
    Pump();
    EXPECT_EQ(snapshots(), (std::vector<uint8_t>{1}));

    // The guest does not take this one in time: it never arrives, and the next one does.
    host->BroadcastSnapshot(late);
    clock.Advance(NetSession::kSnapshotTimeoutMs + 1);
    Pump();
    EXPECT_EQ(snapshots(), (std::vector<uint8_t>{}));
    host->BroadcastSnapshot(next);
    Pump();
    EXPECT_EQ(snapshots(), (std::vector<uint8_t>{3}));
}

TEST(InputSlotEqualsTest, ComparesTheControlsButNotTheController) {
    InputSlot a, b;
    b.joystickIndex = 3;
    EXPECT_TRUE(InputSlotEquals(a, b));
    b.buttonA = 1;
    EXPECT_FALSE(InputSlotEquals(a, b));
    // Undoes buttonA, so that the turn alone has to make the slots differ.
    b = a;
    b.turn = 0.25f;
    EXPECT_FALSE(InputSlotEquals(a, b));
}

}  // namespace
