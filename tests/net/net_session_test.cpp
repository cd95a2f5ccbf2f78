// The session object on the headless back end: the inbox, the host list, joining, the drain and
// the teardown.
#include <gtest/gtest.h>

#include <string>

#include "inbox.h"
#include "sessions.h"
#include "net/net_event.h"
#include "net/net_session.h"
#include "net/text_field.h"
#include "platform/os/tick.h"
#include "platform/session/loopback.h"
#include "game/game_fixture.h"

namespace {

using namespace nettest;
using session::EventKind;

// Plays host and client in one thread over the loopback back end, without waiting. What one
// session sends is picked up when the other next calls DoWork, so the order of those calls decides
// what each inbox holds. Some tests skip the back end and hand notices or host answers straight to
// the session. The clock moves only when a test advances it, which makes time stamps exact. The
// last tests give the session to the game object, whose frame and message drain then work on it.
class NetSessionTest : public ::testing::Test, public Sessions {
protected:
    os::ManualClock clock{5000};
    // Declared after the clock it refers to, so it is destroyed first and never outlives it.
    os::ScopedClock useClock{clock};
};

TEST_F(NetSessionTest, HostingQueuesTheHostsOwnPlayerAndAnnouncesTheServerName) {
    auto host = Host("Hostess");
    EXPECT_TRUE(host->isHost);
    EXPECT_NE(host->port, 0);
    // The host's own player is queued by hosting itself, before any DoWork, under the id -1.
    EXPECT_EQ(Inbox(*host), (std::vector{Connected(-1, "Hostess")}));

    // A server name never replaced from the settings is the default.
    clock.Advance(7);
    auto client = Join(*host, "Guest");
    ASSERT_EQ(client->hostList.size(), 1u);
    const HostListEntry& entry = client->hostList.front();
    EXPECT_EQ(entry.sessionName, "Tarvok");
    EXPECT_EQ(entry.hostAddress, (session::Address{kLocalhost, uint16_t(host->port)}));
    // The clock started at 5000 and was advanced by 7 before the client asked, so the entry
    // carries the time of the answer.
    EXPECT_EQ(entry.answerTime, 5007u);
    EXPECT_TRUE(entry.valid);
}

TEST_F(NetSessionTest, NoticesOfTheSessionLayerAreQueuedWithNamesCutToTheirField) {
    auto s = New("Hostess");
    // Pairs a notice from the session layer with the inbox item it must become.
    struct Case {
        session::Event event;
        Item item;
    } cases[] = {
        {{EventKind::PlayerCreated, 2, "", {}}, Connected(2, "")},
        {{EventKind::PlayerCreated, 3, "Nineteen characters", {}}, Connected(3, "Nineteen characters")},
        {{EventKind::PlayerCreated, 4, "Twenty-five characters..", {}}, Connected(4, "Twenty-five charact")},
        {{EventKind::PlayerDestroyed, 3, {}, {}}, Gone(3)},
        {{EventKind::SessionEnded, 0, {}, {}}, Ended()},
    };
    std::vector<Item> expected;
    for (const Case& c : cases) {
        // The notices are passed in directly, so the session needs neither a server nor a client
        // here.
        s->OnSessionMessage(c.event);
        expected.push_back(c.item);
    }
    EXPECT_EQ(Inbox(*s), expected);
    // A name keeps at most 19 characters, at indexes 0 to 18, and index 19 holds the terminator.
    // "Nineteen characters" just fits, while the next one is cut to "Twenty-five charact".
    for (const auto& m : s->inbox) EXPECT_EQ(m->name[19], '\0');
}

TEST_F(NetSessionTest, HostListKeepsOneEntryPerSessionAndTheFirstAnswerLast) {
    auto s = New("Guest");
    // The instance is what identifies a session, whatever its name. The last argument is the final
    // number of the address: 3 gives kLocalhost + 2, which is 127.0.0.3.
    auto answer = [](std::string name, uint8_t instance, int loopback) {
        return session::HostAnswer{std::move(name), {instance}, {kLocalhost + uint32_t(loopback - 1), 2363}};
    };
    auto names = [&] {
        std::vector<std::string> out;
        for (const HostListEntry& e : s->hostList) out.push_back(e.sessionName + (e.valid ? "" : " (invalid)"));
        return out;
    };

    s->OnEnumHostsResponse(answer("Alpha", 1, 1));
    clock.Advance(10);
    s->OnEnumHostsResponse(answer("Beta", 2, 2));
    clock.Advance(10);
    // Instance 1 is already listed, so no third entry appears. Its entry stays last and takes the
    // new name, the new address and the time 5000 + 10 + 10 = 5020.
    s->OnEnumHostsResponse(answer("Alpha again", 1, 3));  // the same session answers once more
    EXPECT_EQ(names(), (std::vector<std::string>{"Beta", "Alpha again"}));
    EXPECT_EQ(s->hostList.back().answerTime, 5020u);
    EXPECT_EQ(s->hostList.back().hostAddress.ip, kLocalhost + 2);

    // An invalid entry is taken before the list grows.
    s->hostList.front().valid = false;
    // Gamma takes over Beta's place at the front, and the list stays at two entries.
    s->OnEnumHostsResponse(answer("Gamma", 3, 4));
    EXPECT_EQ(names(), (std::vector<std::string>{"Gamma", "Alpha again"}));

    // Instances 10 to 109 differ from each other and from those listed, so every answer is a new
    // session. The list must stop at its limit and still keep the first answer at the end.
    for (int i = 0; i < 100; ++i) s->OnEnumHostsResponse(answer("Flood", uint8_t(10 + i), 5));
    EXPECT_EQ(s->hostList.size(), NetSession::kMaxHostListEntries);
    EXPECT_EQ(names().back(), "Alpha again");
}

TEST_F(NetSessionTest, EnumerationListsOnlyTheHostsThatAnswerIt) {
    auto host = Host("Hostess");
    auto client = Join(*host, "Guest");
    host->Shutdown();
    // The client still had the host's entry from joining. Enumeration succeeds without an answer
    // and must drop that old entry.
    EXPECT_TRUE(client->EnumHosts("127.0.0.1"));
    EXPECT_TRUE(client->hostList.empty());
}

TEST_F(NetSessionTest, ConnectNeedsAClientAndAValidEntry) {
    auto host = Host("Hostess");
    // The entry is filled in by hand, so Connect is tested without an enumeration before it.
    HostListEntry entry{"Arena", {}, {kLocalhost, uint16_t(host->port)}, 0, true};
    HostListEntry invalid = entry;
    invalid.valid = false;
    HostListEntry nobody = entry;
    // One port further on nobody is hosting, so this entry is well formed but leads nowhere.
    nobody.hostAddress.port = uint16_t(host->port + 1);

    auto s = New("Guest");
    EXPECT_FALSE(s->Connect(&entry));  // no client yet
    ASSERT_TRUE(s->CreateClient());
    EXPECT_FALSE(s->Connect(nullptr));
    EXPECT_FALSE(s->Connect(&invalid));
    EXPECT_FALSE(s->Connect(&nobody));
    // The refusals above must leave the client usable, since the same session now connects.
    EXPECT_TRUE(s->Connect(&entry));
    // The host learns of the guest only when it is serviced.
    host->DoWork(1000);
    EXPECT_EQ(Inbox(*host).back().name, "Guest");
}

TEST_F(NetSessionTest, ShutdownClosesTheSessionAndFreesWhatItHolds) {
    auto host = Host("Hostess");
    auto client = Join(*host, "Guest");
    host->DoWork(1000);
    host->players.emplace_back(PlayerRecord{});
    // The lists hold raw pointers and own the events put into them. Nothing else in this test
    // deletes these, so Shutdown has to.
    host->players.back().outbox.push_back(new NetEvent);
    host->eventsToAll.push_back(new NetEvent);
    host->eventsToAllUnreliable.push_back(new NetEvent);
    host->chatLines.push_back("Guest> hello");

    host->Shutdown();
    EXPECT_TRUE(host->players.empty());
    EXPECT_TRUE(host->chatLines.empty());
    EXPECT_EQ(host->server, nullptr);
    EXPECT_TRUE(host->eventsToAll.empty());
    EXPECT_TRUE(host->eventsToAllUnreliable.empty());
    EXPECT_TRUE(host->inbox.empty());
    host->DoWork(1000);  // nothing left to service
    // A second Shutdown must find nothing to free and do no harm.
    host->Shutdown();

    // The client hears of the end at its next DoWork, and only once although the host was shut
    // down twice.
    client->DoWork(1000);
    EXPECT_EQ(Inbox(*client), (std::vector{Ended()}));
    client->Shutdown();
    EXPECT_EQ(client->client, nullptr);
    EXPECT_TRUE(client->hostList.empty());
}

TEST(NetPlayerTest, MovesItsOutboxAndNeverNamesALocalController) {
    NetPlayer a;
    EXPECT_EQ(a.input.joystickIndex, -1);
    a.outbox.push_back(new NetEvent);
    NetPlayer b(std::move(a));
    // The moved-from outbox has to be empty, or both players would delete the same event.
    EXPECT_TRUE(a.outbox.empty());
    ASSERT_EQ(b.outbox.size(), 1u);
    NetPlayer c;
    c.outbox.push_back(new NetEvent);
    c = std::move(b);  // c's own event is freed, b's moves over
    // One event and not two: assignment replaces the outbox and does not append to it.
    EXPECT_EQ(c.outbox.size(), 1u);
}

// The game object drives the session.
class GameSessionTest : public tvtest::GameFixture, public Sessions {
protected:
    // The game takes ownership through a plain pointer. The reference returned is good only until
    // the game frees the session.
    NetSession& HostInGame() {
        game.session = Host("Hostess").release();
        return *game.session;
    }
};

TEST_F(GameSessionTest, TheFrameServicesTheSession) {
    NetSession& host = HostInGame();
    auto client = Join(host, "Guest");
    // Three bytes are too few to form a message, so the frame only has to take them off the line.
    const uint8_t tooShortToMean[] = {1, 2, 3};
    client->client->Send(tooShortToMean, session::Delivery::Guaranteed);
    // Without this check the zero after the frame would prove nothing, as the bytes might never
    // have been waiting.
    ASSERT_NE(client->client->BytesWaiting(), 0u);
    game.Frame();
    EXPECT_EQ(client->client->BytesWaiting(), 0u);
}

TEST_F(GameSessionTest, DrainEmptiesTheInboxAndFreesAnEndedSession) {
    NetSession& host = HostInGame();
    auto client = Join(host, "Guest");
    host.DoWork(1000);
    ASSERT_EQ(host.inbox.size(), 2u);
    game.ProcessNetMessages();
    EXPECT_TRUE(host.inbox.empty());
    // Draining alone keeps the session; it is freed only once a close has been requested.
    ASSERT_EQ(game.session, &host);

    host.inbox.push_back(NetMessage::SessionEnded());
    host.closeRequested = true;  // what applying the item does
    game.ProcessNetMessages();
    // The session is deleted by now, so the host reference must not be used from here on.
    EXPECT_EQ(game.session, nullptr);
    client->DoWork(1000);
    // The game had no slot for the guest, then the session ended.
    const Item full{NetMessageType::FreeColours, 0, ""};
    // The client was not serviced during either drain, so both notices arrive in its single
    // DoWork, in the order they were sent.
    EXPECT_EQ(Inbox(*client), (std::vector{full, Ended()}));
}

}  // namespace
