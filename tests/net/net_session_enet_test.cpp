// The session object over the real network back end, on 127.0.0.1: hosts and clients in one
// process, each host on a free port. A blocking call of one session runs on a thread of its own
// while the others are serviced, as they would be on their own machines.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <initializer_list>
#include <string>
#include <thread>

#include "inbox.h"
#include "net/net_session.h"
#include "net/text_field.h"
#include "platform/os/message_box.h"

namespace {

using namespace nettest;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kLocalhost = 0x7F000001;

// Clock is the steady clock, so a change of the system time during a test cannot distort the
// result. Fractions of a millisecond are cut off.
int64_t MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class NetSessionEnet : public ::testing::Test {
protected:
    std::unique_ptr<NetSession> New(std::string_view player) {
        auto s = std::make_unique<NetSession>();
        SetTextField(s->playerName, player);
        return s;
    }

    // Port 0 asks for a free port, and clients read the one obtained from the port field
    // afterwards. A failure is recorded without stopping the test, and the session is returned all
    // the same.
    std::unique_ptr<NetSession> Host(std::string_view player, std::string_view server = "Tarvok") {
        auto s = New(player);
        SetTextField(s->serverName, server);
        s->port = 0;
        if (!s->HostSession()) ADD_FAILURE() << "cannot host";
        return s;
    }

    // Runs `call` while the sessions are serviced.
    template <class F>
    static auto While(F call, std::initializer_list<NetSession*> serviced) {
        // The explicit launch policy matters: a deferred call would never report ready, and the
        // loop below would spin forever.
        auto done = std::async(std::launch::async, call);
        // The 1 ms wait also paces the servicing. The session that the call works on must not be
        // in the list, or two threads would use it at once.
        while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
            for (NetSession* s : serviced) s->DoWork(0);
        // Fetching the result ends the other thread's work, so the caller may then read what the
        // call wrote, such as the host list.
        return done.get();
    }

    // Services the sessions until the condition holds; false after 5 s.
    static bool Until(const std::function<bool()>& done, std::initializer_list<NetSession*> serviced) {
        auto start = Clock::now();
        // The condition is tested before any servicing, so one that already holds returns at once
        // without touching the sessions.
        while (!done()) {
            if (MsSince(start) > 5000) return false;
            for (NetSession* s : serviced) s->DoWork(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // A client that has enumerated the host at 127.0.0.1.
    std::unique_ptr<NetSession> Find(NetSession& host, std::string_view player) {
        auto c = New(player);
        // EnumHosts is given an address only; the port it asks is taken from this field, which
        // must be set first.
        c->port = host.port;
        EXPECT_TRUE(c->CreateClient());
        EXPECT_TRUE(While([&] { return c->EnumHosts("127.0.0.1"); }, {&host}));
        return c;
    }

    std::unique_ptr<NetSession> Join(NetSession& host, std::string_view player) {
        auto c = Find(host, player);
        // An empty list becomes a null entry, which Connect refuses, so a failed enumeration shows
        // up as a failed expectation and not as a read past the list. The pointer leads into the
        // client's own list, which has to stay unchanged until Connect returns.
        const HostListEntry* entry = c->hostList.empty() ? nullptr : &c->hostList.front();
        EXPECT_TRUE(While([&] { return c->Connect(entry); }, {&host}));
        return c;
    }
};

TEST_F(NetSessionEnet, ClientsThatJoinReachTheHostsInboxWithTheirNames) {
    auto host = Host("Hostess");
    auto alice = Join(*host, "Alice");
    auto bob = Join(*host, "Bob");
    // Three items are the host's own player and the two clients.
    ASSERT_TRUE(Until([&] { return host->inbox.size() == 3; }, {host.get()}));

    std::vector<Item> inbox = Inbox(*host);
    // The ids are read from the items themselves, so the comparison below checks order and names,
    // while the ids need only be 2 or more and differ.
    int32_t a = inbox[1].playerId, b = inbox[2].playerId;
    EXPECT_EQ(inbox, (std::vector{Connected(-1, "Hostess"), Connected(a, "Alice"), Connected(b, "Bob")}));
    EXPECT_GE(a, 2);
    EXPECT_GE(b, 2);
    EXPECT_NE(a, b);
    // Connect queues nothing at the client for its own joining.
    EXPECT_TRUE(alice->inbox.empty());
    EXPECT_TRUE(bob->inbox.empty());
}

TEST_F(NetSessionEnet, LeavingClientsAndAClosingHostAreNoticed) {
    auto host = Host("Hostess");
    auto alice = Join(*host, "Alice");
    auto bob = Join(*host, "Bob");
    ASSERT_TRUE(Until([&] { return host->inbox.size() == 3; }, {host.get()}));
    // The id is needed for the expected notice and has to be read before the inbox is cleared.
    int32_t a = host->inbox[1]->playerId;
    // With the joining notices gone, an inbox that is not empty can only mean something new, which
    // the next wait relies on.
    host->inbox.clear();

    alice->Shutdown();
    // Bob is serviced too. His inbox later holds the session's end alone, so Alice's leaving is
    // reported to the host and not to him.
    ASSERT_TRUE(Until([&] { return !host->inbox.empty(); }, {host.get(), bob.get()}));
    EXPECT_EQ(Inbox(*host), (std::vector{Gone(a)}));

    host->Shutdown();
    ASSERT_TRUE(Until([&] { return !bob->inbox.empty(); }, {bob.get()}));
    EXPECT_EQ(Inbox(*bob), (std::vector{Ended()}));
    EXPECT_TRUE(alice->inbox.empty());
}

TEST_F(NetSessionEnet, EnumerationAtANamedHostListsItOnce) {
    auto arena = Host("Hostess", "Arena");
    auto bazaar = Host("Trader", "Bazaar");
    auto c = New("Guest");
    ASSERT_TRUE(c->CreateClient());
    c->port = arena->port;
    // The second round asks the same host again and must still find one entry, not two.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(While([&] { return c->EnumHosts("127.0.0.1"); }, {arena.get()}));
        ASSERT_EQ(c->hostList.size(), 1u);
        EXPECT_EQ(c->hostList.front().sessionName, "Arena");
        EXPECT_EQ(c->hostList.front().hostAddress, (session::Address{kLocalhost, uint16_t(arena->port)}));
        EXPECT_TRUE(c->hostList.front().valid);
    }

    // Asking another host lists that one only.
    c->port = bazaar->port;
    // Arena is serviced as well and could answer, but the port asked is Bazaar's. Arena's entry
    // from the rounds before must be gone.
    ASSERT_TRUE(While([&] { return c->EnumHosts("127.0.0.1"); }, {arena.get(), bazaar.get()}));
    ASSERT_EQ(c->hostList.size(), 1u);
    EXPECT_EQ(c->hostList.front().sessionName, "Bazaar");
}

TEST_F(NetSessionEnet, JoiningAHostThatIsNotThereFailsWithinTheTimeOut) {
    auto host = Host("Hostess");
    auto c = Find(*host, "Guest");
    ASSERT_EQ(c->hostList.size(), 1u);
    // This is a copy because the next enumeration empties the list, which would leave a pointer
    // into it dangling.
    HostListEntry gone = c->hostList.front();
    host->Shutdown();  // nothing answers on the port any more

    auto start = Clock::now();
    // The call runs on this thread, as no session is left to service. Finding nobody still counts
    // as success; only the empty list tells.
    EXPECT_TRUE(c->EnumHosts("127.0.0.1"));
    int64_t enumMs = MsSince(start);
    EXPECT_TRUE(c->hostList.empty());
    // Three queries 100 ms apart, then 1000 ms for answers.
    int64_t wait = (NetSession::kEnumTries - 1) * NetSession::kEnumRetryMs + NetSession::kEnumTimeoutMs;
    // With the figures above, wait is 2 * 100 + 1000 = 1200, so the call must take at least 1180
    // ms and less than 2700 ms.
    EXPECT_GE(enumMs, wait - 20);
    EXPECT_LT(enumMs, wait + 1500);
    EXPECT_FALSE(c->Connect(nullptr));

    // A host that answered and then went away is not joined either.
    start = Clock::now();
    // The copied entry is still marked valid, so it is not refused outright as the null one is;
    // the attempt has to fail for want of an answer.
    EXPECT_FALSE(c->Connect(&gone));
    EXPECT_LT(MsSince(start), NetSession::kConnectTimeoutMs + 1500);
}

TEST_F(NetSessionEnet, ASecondGameOnTheSamePortFailsWithAMessage) {
    std::vector<std::string> messages;
    // The hook keeps the text instead of showing a box, which would wait for a user. It refers to
    // the local vector, so it must be taken out before the test returns.
    auto previous = os::SetMessageBoxHook([&](const std::string&, const std::string& text, os::MessageIcon) {
        messages.push_back(text);
    });
    auto first = Host("Hostess");
    auto second = New("Other");
    second->port = first->port;
    EXPECT_FALSE(second->HostSession());
    os::SetMessageBoxHook(previous);

    // A failed start leaves the session as if it had never hosted: no server, and no notice of its
    // own player.
    EXPECT_FALSE(second->isHost);
    EXPECT_EQ(second->server, nullptr);
    EXPECT_TRUE(second->inbox.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("port " + std::to_string(first->port)), std::string::npos) << messages[0];

    // The first game goes on.
    auto guest = Join(*first, "Guest");
    // Two items are the host's own player and the guest.
    ASSERT_TRUE(Until([&] { return first->inbox.size() == 2; }, {first.get()}));
    EXPECT_EQ(Inbox(*first).back().name, "Guest");
}

}  // namespace
