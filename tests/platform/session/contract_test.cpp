// What every session back end does alike, seen through the interface only. Each back end's
// test program links this file with its own MakeHarness.
#include <map>
#include <set>

#include "harness.h"

namespace sessiontest {
namespace {

using Contract = SessionTest;

TEST_F(Contract, SevenClientsBecomePlayersWithTheirNamesAndTalkToTheHost) {
    HostEnd& h = StartHost();
    // Each pair is the name sent and the name the host must see. Names hold at most 19 bytes and
    // are cut between characters: ten Å take 20 bytes, so nine of them, 18 bytes, remain. Control
    // characters and bytes that are not valid UTF-8 each become '?'. The last literal is split
    // because the b, a and d after \xfe would be read as more hex digits.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"Joe Schmoe", "Joe Schmoe"},
        {"", ""},
        {"Ünal Çelik", "Ünal Çelik"},
        {"Abcdefghijklmnopqrstuvwxyz", "Abcdefghijklmnopqrs"},  // cut to 19 bytes
        {"ÅÅÅÅÅÅÅÅÅÅ", "ÅÅÅÅÅÅÅÅÅ"},                          // 20 bytes: cut before the last character
        {"tab\there", "tab?here"},
        {"\xff\xfe" "bad", "??bad"},
    };
    std::vector<PlayerId> ids;
    for (const auto& [name, expected] : names) {
        ClientEnd& c = NewClient();
        ASSERT_TRUE(Join(c, h, name)) << name;
        EXPECT_TRUE(c.client->Connected());
        // Connect returned, so the host has already taken the hello.
        ASSERT_EQ(h.seen.Count(EventKind::PlayerCreated), ids.size() + 1);
        EXPECT_EQ(h.seen.Of(EventKind::PlayerCreated).back().name, expected);
        ids.push_back(LastPlayer(h));
    }
    EXPECT_EQ(std::set<PlayerId>(ids.begin(), ids.end()).size(), ids.size());
    // Real players must not get one of the reserved ids, or a message to one player could be taken
    // for one to all.
    for (PlayerId id : ids) EXPECT_TRUE(id != kAllPlayers && id != kHostId && id != kNoPlayer);

    // Each client's message arrives with its sender's id.
    for (size_t i = 0; i < clients.size(); ++i) clients[i].client->Send(Numbered(uint32_t(i), 16), Delivery::Guaranteed);
    ASSERT_TRUE(Until([&] { return h.seen.Count(EventKind::Received) == clients.size(); }));
    // The number in each message is the index of the client that sent it, so it leads to the id
    // the host should have reported.
    for (const Seen& s : h.seen.Of(EventKind::Received)) EXPECT_EQ(s.player, ids[*NumberOf(s.data)]);

    // To one player, then to all: each client gets exactly what was meant for it.
    h.host->SendTo(ids[3], Text("only you"), Delivery::Guaranteed);
    h.host->SendTo(kAllPlayers, Text("everyone"), Delivery::Guaranteed);
    // Must reach no one. The exact lists compared below would show it.
    h.host->SendTo(kNoPlayer, Text("nobody"), Delivery::Guaranteed);
    // "everyone" was sent after "only you" with the same guarantee, so once it is there, nothing
    // sent earlier is still on its way.
    ASSERT_TRUE(Until([&] {
        return std::all_of(clients.begin(), clients.end(), [](const ClientEnd& c) {
            auto got = c.seen.Of(EventKind::Received);
            return !got.empty() && AsText(got.back().data) == "everyone";
        });
    }));
    for (size_t i = 0; i < clients.size(); ++i) {
        std::vector<std::string> got;
        for (const Seen& s : clients[i].seen.Of(EventKind::Received)) {
            EXPECT_EQ(s.player, kHostId);
            got.push_back(AsText(s.data));
        }
        std::vector<std::string> expected = {"everyone"};
        if (i == 3) expected.insert(expected.begin(), "only you");
        EXPECT_EQ(got, expected);
    }
    EXPECT_EQ(h.seen.Count(EventKind::Received), clients.size());  // the host never hears itself
}

// Message n of the ordering test: every third guaranteed, all long enough to take several
// datagrams except most of the not-guaranteed ones.
Delivery DeliveryOf(uint32_t n) { return n % 3 == 0 ? Delivery::Guaranteed : Delivery::NotGuaranteed; }
// The test for 3 comes first, so message 21 has 3000 bytes and not 2500. Message 7 has 2500,
// message 1 has 40.
size_t SizeOf(uint32_t n) { return n % 3 == 0 ? 3000 : n % 7 == 0 ? 2500 : 40; }

// The receiver must see the messages in order, whole, with every guaranteed one present.
void ExpectOrdered(const std::vector<Seen>& received, uint32_t count) {
    // Numbers seen so far, in order of arrival. The checks below keep the list strictly ascending.
    std::vector<uint32_t> numbers;
    for (const Seen& s : received) {
        auto n = NumberOf(s.data);
        // An ASSERT leaves just this function and needs it to return void; the calling test goes
        // on.
        ASSERT_TRUE(n && *n < count);
        EXPECT_EQ(s.data, Numbered(*n, SizeOf(*n))) << "message " << *n;
        if (!numbers.empty()) {
            // Strictly greater rules out duplicates as well as swapped messages. Gaps are allowed
            // here, since messages without a guarantee may be lost.
            ASSERT_GT(*n, numbers.back()) << "out of order";
        }
        numbers.push_back(*n);
    }
    // Steps through the guaranteed numbers 0, 3, 6 and so on. The binary search relies on the
    // ascending order checked above.
    for (uint32_t n = 0; n < count; n += 3)
        EXPECT_TRUE(std::binary_search(numbers.begin(), numbers.end(), n)) << "guaranteed " << n << " lost";
    // (count + 2) / 3 is the number of guaranteed messages, 200 of 600. One more than that means
    // at least one of the others got through.
    EXPECT_GT(numbers.size(), (count + 2) / 3) << "no not-guaranteed message arrived";
}

TEST_F(Contract, GuaranteedAndNotGuaranteedKeepOneOrderBothWays) {
    auto [h, c, id] = OnePlayer();
    // Bursts of more guaranteed data than may be in flight at once, so later messages are
    // ready to go before earlier guaranteed ones have arrived.
    constexpr uint32_t kCount = 600;
    // 200 guaranteed messages of 3000 bytes make 600000 bytes each way, with a Step only after
    // messages 199, 399 and 599.
    for (uint32_t n = 0; n < kCount; ++n) {
        auto m = Numbered(n, SizeOf(n));
        h.host->SendTo(id, m, DeliveryOf(n));
        c.client->Send(m, DeliveryOf(n));
        if (n % 200 == 199) Step();
    }
    h.host->SendTo(id, Text("end"), Delivery::Guaranteed);
    c.client->Send(Text("end"), Delivery::Guaranteed);
    // "end" is guaranteed and sent last, so with one common order nothing can follow it.
    auto ended = [](const Recorder& r) {
        auto got = r.Of(EventKind::Received);
        return !got.empty() && AsText(got.back().data) == "end";
    };
    ASSERT_TRUE(Until([&] { return ended(h.seen) && ended(c.seen); }));
    auto fromHost = c.seen.Of(EventKind::Received);
    auto fromClient = h.seen.Of(EventKind::Received);
    // The end marker carries no message number and would fail the check in ExpectOrdered.
    fromHost.pop_back();
    fromClient.pop_back();
    ExpectOrdered(fromHost, kCount);
    ExpectOrdered(fromClient, kCount);
}

TEST_F(Contract, TenThousandGuaranteedMessagesArriveAllInOrder) {
    auto [h, c, id] = OnePlayer();
    constexpr uint32_t kCount = 10000;
    for (uint32_t n = 0; n < kCount; ++n) {
        // Sizes run from 4 to 203 bytes here and from 4 to 93 from the client, so neighbouring
        // messages differ in length and a mix-up shows. None is smaller than a uint32_t.
        h.host->SendTo(id, Numbered(n, 4 + n % 200), Delivery::Guaranteed);
        c.client->Send(Numbered(n, 4 + n % 90), Delivery::Guaranteed);
        if (n % 500 == 0) Step();
    }
    // Waits for at least the count and not exactly the count, so a duplicate can't make the wait
    // run out; the size checks below catch it. The longer limit allows for the large queues in
    // both directions.
    ASSERT_TRUE(Until([&] {
        return c.seen.Count(EventKind::Received) >= kCount && h.seen.Count(EventKind::Received) >= kCount;
    }, 60000));
    auto fromHost = c.seen.Of(EventKind::Received);
    auto fromClient = h.seen.Of(EventKind::Received);
    ASSERT_EQ(fromHost.size(), kCount);
    ASSERT_EQ(fromClient.size(), kCount);
    for (uint32_t n = 0; n < kCount; ++n) {
        // ASSERT stops at the first mismatch, since one lost message would shift all that follow
        // and report thousands of errors.
        ASSERT_EQ(fromHost[n].data, Numbered(n, 4 + n % 200)) << n;
        ASSERT_EQ(fromClient[n].data, Numbered(n, 4 + n % 90)) << n;
    }
}

TEST_F(Contract, LeavingClientIsDestroyedAfterItsLastMessage) {
    HostEnd& h = StartHost();
    ClientEnd& leaver = NewClient();
    ClientEnd& stayer = NewClient();
    ASSERT_TRUE(Join(leaver, h, "Leaver"));
    PlayerId gone = LastPlayer(h);
    ASSERT_TRUE(Join(stayer, h, "Stayer"));
    PlayerId kept = LastPlayer(h);

    // Left without waiting in between, so leaving has to deliver what is still queued.
    leaver.client->Send(Text("bye"), Delivery::Guaranteed);
    Leave(leaver);
    ASSERT_TRUE(Until([&] { return h.seen.Count(EventKind::PlayerDestroyed) == 1; }));
    const auto& e = h.seen.events;
    ASSERT_GE(e.size(), 2u);
    // The last two events must be the message and then the destruction. The other way round, the
    // game would get data from a player it has already removed.
    EXPECT_EQ(e[e.size() - 2].kind, EventKind::Received);
    EXPECT_EQ(AsText(e[e.size() - 2].data), "bye");
    EXPECT_EQ(e.back().player, gone);

    // The departed id is unknown now; everyone else is still reached.
    h.host->SendTo(gone, Text("late"), Delivery::Guaranteed);
    // Nothing is queued for an unknown id, otherwise the bytes would wait for ever.
    EXPECT_EQ(h.host->BytesWaiting(gone), 0u);
    h.host->SendTo(kAllPlayers, Text("still here"), Delivery::Guaranteed);
    ASSERT_TRUE(Until([&] { return stayer.seen.Count(EventKind::Received) == 1; }));
    EXPECT_EQ(AsText(stayer.seen.events.back().data), "still here");
    // Sending to the departed id must not report the player as destroyed a second time.
    EXPECT_EQ(h.seen.Count(EventKind::PlayerDestroyed), 1u);
    EXPECT_NE(kept, gone);
}

TEST_F(Contract, ClientsLearnThatTheSessionEndedAfterTheHostsLastMessage) {
    HostEnd& h = StartHost();
    ClientEnd& a = NewClient();
    ClientEnd& b = NewClient();
    ASSERT_TRUE(Join(a, h, "A"));
    PlayerId dropped = LastPlayer(h);
    ASSERT_TRUE(Join(b, h, "B"));

    // Dropping one player: it hears what was sent before, then the end.
    h.host->SendTo(dropped, Text("farewell"), Delivery::Guaranteed);
    // Called straight after the send: the message still has to go out before the connection ends.
    h.host->Disconnect(dropped);
    ASSERT_TRUE(Until([&] { return a.seen.Count(EventKind::SessionEnded) == 1; }));
    ASSERT_TRUE(Until([&] { return h.seen.Count(EventKind::PlayerDestroyed) == 1; }));
    EXPECT_EQ(h.seen.Of(EventKind::PlayerDestroyed)[0].player, dropped);
    // The first event is the message, so the end of the session came after it.
    ASSERT_EQ(a.seen.Count(EventKind::Received), 1u);
    EXPECT_EQ(AsText(a.seen.events[0].data), "farewell");
    EXPECT_FALSE(a.client->Connected());
    EXPECT_TRUE(b.client->Connected());

    // Closing the host ends the session of the rest.
    h.host->SendTo(kAllPlayers, Text("last words"), Delivery::Guaranteed);
    Close(h);
    ASSERT_TRUE(Until([&] { return b.seen.Count(EventKind::SessionEnded) == 1; }));
    // Exactly the message and the end: nothing of what was meant for the dropped player reached
    // this one.
    ASSERT_EQ(b.seen.events.size(), 2u);
    EXPECT_EQ(AsText(b.seen.events[0].data), "last words");
    EXPECT_FALSE(b.client->Connected());
    b.client->Send(Text("anyone?"), Delivery::Guaranteed);  // ignored
    EXPECT_EQ(b.client->BytesWaiting(), 0u);
    // The dropped client had its end already, and closing the host must not announce another.
    EXPECT_EQ(a.seen.Count(EventKind::SessionEnded), 1u);
}

TEST_F(Contract, WrongHelloNeverReachesTheGame) {
    HostEnd& h = StartHost();
    Protocol otherGame = kProtocol;
    // A single changed bit in the last byte of the id makes it another game. A host that compared
    // only the first bytes would let this client in.
    otherGame.appId[15] ^= 1;
    Protocol otherVersion = kProtocol;
    otherVersion.version += 1;
    for (const Protocol& p : {otherGame, otherVersion}) {
        ClientEnd& c = NewClient(p);
        EXPECT_FALSE(Join(c, h, "Intruder"));
        EXPECT_FALSE(c.client->Connected());
    }
    // Gives an event that comes late a chance to show up before the list is checked for being
    // empty.
    Step();
    EXPECT_TRUE(h.seen.events.empty());
    // The refused clients must leave the host able to take the next one.
    ClientEnd& good = NewClient();
    EXPECT_TRUE(Join(good, h, "Friend"));
    EXPECT_EQ(h.seen.Count(EventKind::PlayerCreated), 1u);
}

TEST_F(Contract, BytesWaitingCountsWhatTheOtherEndHasNotTaken) {
    auto [h, c, id] = OnePlayer();
    for (int i = 0; i < 20; ++i) h.host->SendTo(id, Numbered(i, 1000), Delivery::Guaranteed);
    h.host->Service(0, h.seen.Handler());  // the client does not service
    // 20 messages of 1000 bytes are 20000 bytes. They count as waiting although the host has
    // already serviced once, because the client has not taken them. More is allowed, to leave room
    // for a back end's own overhead.
    EXPECT_GE(h.host->BytesWaiting(id), 20000u);
    EXPECT_EQ(h.host->BytesWaiting(id + 100), 0u);
    c.client->Send(Numbered(1, 5000), Delivery::Guaranteed);
    EXPECT_GE(c.client->BytesWaiting(), 5000u);

    // Both counts must return to 0 once the other end has taken everything, or a game that watches
    // them would hold back its data for good.
    ASSERT_TRUE(Until([&] {
        return c.seen.Count(EventKind::Received) == 20 && h.seen.Count(EventKind::Received) == 1 &&
               h.host->BytesWaiting(id) == 0 && c.client->BytesWaiting() == 0;
    }));
}

TEST_F(Contract, ANotGuaranteedMessageWithATimeOutArrivesInTimeOrNotAtAll) {
    auto [h, c, id] = OnePlayer();
    h.host->SendTo(id, Text("prompt"), Delivery::NotGuaranteed, 100);
    ASSERT_TRUE(Until([&] { return c.seen.Count(EventKind::Received) == 1; }));

    // Kept waiting past its time-out, a message is dropped; one without, or a guaranteed one
    // sent after it, is not.
    h.host->SendTo(id, Text("stale"), Delivery::NotGuaranteed, 100);
    // The time-out given here has no effect, because the delivery is guaranteed.
    h.host->SendTo(id, Text("sure"), Delivery::Guaranteed, 100);
    h.host->SendTo(id, Text("patient"), Delivery::NotGuaranteed);
    // Longer than the 100 ms time-out, with neither end being serviced, so "stale" is too old when
    // sending resumes.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    h.host->SendTo(id, Text("fresh"), Delivery::NotGuaranteed, 100);
    h.host->SendTo(id, Text("end"), Delivery::Guaranteed);
    auto ended = [&] {
        auto got = c.seen.Of(EventKind::Received);
        return !got.empty() && AsText(got.back().data) == "end";
    };
    ASSERT_TRUE(Until(ended));
    std::vector<std::string> got;
    for (const Seen& s : c.seen.Of(EventKind::Received)) got.push_back(AsText(s.data));
    // The exact list shows both that "stale" is missing and that its loss did not disturb the
    // order of the rest.
    EXPECT_EQ(got, (std::vector<std::string>{"prompt", "sure", "patient", "fresh", "end"}));
    // The dropped message has to leave the count as well.
    ASSERT_TRUE(Until([&] { return h.host->BytesWaiting(id) == 0; }));
}

TEST_F(Contract, EnumerationFindsNamedHostsAndOnlyGamesOfItsKind) {
    // Four hosts on one port at 127.0.0.1 to .4; the last two are another game and another version.
    Protocol otherGame = kProtocol;
    // Flips a bit in the first byte of the id, where the refusal test above changes the last.
    otherGame.appId[0] ^= 0x80;
    Protocol otherVersion = kProtocol;
    otherVersion.version = 99;
    const std::vector<std::pair<std::string, Protocol>> wanted = {
        {"Alpha", kProtocol}, {"Beta", kProtocol}, {"Gamma", otherGame}, {"Delta", otherVersion}};
    uint16_t port = 0;
    // The first host is created with port 0 and the port it got is then asked for on the other
    // three addresses. If one of them is taken there, the whole set is given up and the next try
    // starts with a new port.
    for (int attempt = 0; attempt < 20 && hosts.empty(); ++attempt) {
        std::vector<std::unique_ptr<Host>> made;
        for (size_t i = 0; i < wanted.size(); ++i) {
            auto host = harness->Net().CreateHost(wanted[i].second, Options(wanted[i].first, int(i + 1), port));
            if (!host) break;
            port = host->Port();
            made.push_back(std::move(host));
        }
        // Hosts are adopted only as a full set. An incomplete one is destroyed with the vector at
        // the end of the try, which frees its ports.
        if (made.size() == wanted.size()) {
            for (size_t i = 0; i < made.size(); ++i) Adopt(std::move(made[i]), Loopback(int(i + 1)));
        }
        // Back to 0, so that the next try does not ask for the port that just failed.
        port = 0;
    }
    ASSERT_EQ(hosts.size(), wanted.size());
    port = hosts[0].address.port;

    ClientEnd& c = NewClient();
    // A try every 20 ms for 300 ms makes about 15 queries, so a host answers many times and the
    // result has to merge the answers.
    EnumOptions quick;
    quick.retryMs = 20;
    quick.timeoutMs = 300;
    std::vector<HostAnswer> found;
    ASSERT_TRUE(Enumerate(c, "127.0.0.1", port, quick, found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].sessionName, "Alpha");
    EXPECT_EQ(found[0].address, (Address{Loopback(1), port}));
    InstanceId alpha = found[0].instance;

    ASSERT_TRUE(Enumerate(c, "127.0.0.2", port, quick, found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].sessionName, "Beta");
    EXPECT_EQ(found[0].address, (Address{Loopback(2), port}));
    // The instance tells apart sessions that share a port and a kind of game.
    EXPECT_NE(found[0].instance, alpha);

    // The other game, the other version and an address without a host all look alike: the search
    // itself succeeds and finds nothing.
    for (const char* other : {"127.0.0.3", "127.0.0.4", "127.0.0.5"}) {
        ASSERT_TRUE(Enumerate(c, other, port, quick, found));
        EXPECT_TRUE(found.empty()) << other;
    }

    // Without a host name the query goes to every broadcast address; each session answers
    // every try but is listed once, with the same instance as before.
    quick.broadcastIps = {Loopback(1), Loopback(2), Loopback(3), Loopback(4), Loopback(5)};
    ASSERT_TRUE(Enumerate(c, "", port, quick, found));
    std::map<std::string, HostAnswer> byName;
    for (const HostAnswer& a : found) byName[a.sessionName] = a;
    // Counted on the list and not on the map, since the map would hide a session that was listed
    // twice.
    EXPECT_EQ(found.size(), 2u);
    ASSERT_EQ(byName.count("Alpha"), 1u);
    ASSERT_EQ(byName.count("Beta"), 1u);
    EXPECT_EQ(byName["Alpha"].instance, alpha);

    // An answer's address is where a client connects.
    EXPECT_TRUE(Join(c, hosts[1], "Joiner"));
    EXPECT_EQ(hosts[1].seen.Count(EventKind::PlayerCreated), 1u);
}

TEST_F(Contract, APortInUseGivesNoHost) {
    HostEnd& h = StartHost();
    // Asks for the port that the first host still holds. The failure comes back as an empty
    // pointer, which callers have to check.
    EXPECT_FALSE(harness->Net().CreateHost(kProtocol, Options("Again", 1, h.address.port)));
}

}  // namespace
}  // namespace sessiontest
