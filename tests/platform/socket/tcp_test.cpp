// TCP connections against local listeners on loopback addresses.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/socket/tcp.h"

namespace {

using tcp::Listener;
using tcp::Socket;
using tcp::Status;
using Clock = std::chrono::steady_clock;

// Whole milliseconds, rounded down. The lower bounds in the tests sit 10 ms under the time-out
// they check (190 for 200, 290 for 300), while the upper bounds leave seconds for a busy machine.
long ElapsedMs(Clock::time_point since) {
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Counts the entries of Linux's /proc/self/fd. The iterator's own descriptor is open during the
// count, so the number is useful only in comparison with another call's.
size_t OpenFds() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// Reads until the peer closes, an error or the time-out.
std::string ReadAll(Socket& s, uint32_t timeoutMs, Status& last) {
    // The status that ended the loop goes out through last, so a caller can tell a closed peer
    // from a time-out; the text read up to then is returned either way. The time-out applies to
    // each Receive, not to the whole read.
    std::string text;
    uint8_t buffer[1024];
    size_t got = 0;
    while ((last = s.Receive(buffer, got, timeoutMs)) == Status::Ok) text.append(reinterpret_cast<char*>(buffer), got);
    return text;
}

// A connected pair: the test's client and the listener's end of it.
struct Pair {
    Listener listener;
    Socket client, server;
    // Port 0 lets the system pick a free port, which Port() then gives to the client. One thread
    // is enough because the kernel completes the connection in the listener's queue before Accept
    // is called. A failed step returns early, so tests must check Ok() first.
    explicit Pair(const char* address = "127.0.0.1", const char* connectTo = nullptr) {
        if (listener.Listen(address, 0) != Status::Ok) return;
        if (client.Connect(connectTo ? connectTo : address, listener.Port(), 2000) != Status::Ok) return;
        listener.Accept(server, 2000);
    }
    bool Ok() const { return client.IsOpen() && server.IsOpen(); }
};

TEST(TcpSocket, ExchangesBytesWithALocalServer) {
    struct Case {
        const char* listen;
        const char* connect;
    };
    for (const Case& c : {Case{"127.0.0.1", "127.0.0.1"}, Case{"127.0.0.2", "127.0.0.2"}, Case{"127.0.0.1", "localhost"},
                          Case{"::1", "::1"}}) {
        Pair p(c.listen, c.connect);
        if (std::string(c.listen) == "::1" && !p.listener.Port()) continue;  // no IPv6 loopback here
        ASSERT_TRUE(p.Ok()) << c.connect;
        // Loopback connections come from 127.0.0.1 whichever 127/8 address they reach.
        EXPECT_EQ(p.server.PeerAddress(), std::string(c.listen) == "::1" ? "::1" : "127.0.0.1");
        std::string request = "GET /list HTTP/1.0\r\n\r\n";
        ASSERT_EQ(p.client.Send(request, 1000), Status::Ok);
        uint8_t buffer[256];
        size_t got = 0;
        ASSERT_EQ(p.server.Receive(buffer, got, 1000), Status::Ok);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), request);

        // With its ending the reply is 5005 bytes, so ReadAll with its 1024-byte buffer needs at
        // least five Receives to put it together.
        std::string reply(5000, 'x');
        reply += "\r\nend";
        ASSERT_EQ(p.server.Send(reply, 1000), Status::Ok);
        // Closing this end is what lets ReadAll finish with Closed; bytes already sent still
        // arrive first.
        p.server.Close();
        Status last;
        EXPECT_EQ(ReadAll(p.client, 1000, last), reply) << c.connect;
        EXPECT_EQ(last, Status::Closed);
        p.client.Close();
        EXPECT_EQ(p.client.PeerAddress(), "");
    }
}

TEST(TcpSocket, ReceiveTimesOutWhenTheServerNeverAnswers) {
    Pair p;
    ASSERT_TRUE(p.Ok());
    uint8_t buffer[64];
    // 99 is a marker: the 0 expected below shows that a timed-out Receive sets the count itself.
    size_t got = 99;
    auto start = Clock::now();
    EXPECT_EQ(p.client.Receive(buffer, got, 200), Status::TimedOut);
    EXPECT_GE(ElapsedMs(start), 190);
    EXPECT_LT(ElapsedMs(start), 2000);
    EXPECT_EQ(got, 0u);
    // The connection is still good for a late answer.
    ASSERT_EQ(p.server.Send(std::string_view("late"), 1000), Status::Ok);
    EXPECT_EQ(p.client.Receive(buffer, got, 1000), Status::Ok);
    EXPECT_EQ(got, 4u);
}

TEST(TcpSocket, SendTimesOutWhenTheServerNeverReads) {
    Pair p;
    ASSERT_TRUE(p.Ok());
    std::vector<uint8_t> lots(64 << 20, 'a');  // more than both ends' buffers hold
    auto start = Clock::now();
    EXPECT_EQ(p.client.Send(lots, 300), Status::TimedOut);
    EXPECT_GE(ElapsedMs(start), 290);
    EXPECT_LT(ElapsedMs(start), 3000);
}

TEST(TcpSocket, ConnectTimesOutWhenNobodyAccepts) {
    // A listener that never accepts drops new connections once its queue is full.
    Listener full;
    ASSERT_EQ(full.Listen("127.0.0.1", 0, 0), Status::Ok);
    // The vector keeps the earlier sockets open, so they go on filling the queue. The loop stops
    // at the first attempt that fails, and took holds the time of that attempt alone.
    std::vector<Socket> queued(8);
    Status status = Status::Ok;
    long took = 0;
    for (Socket& s : queued) {
        auto start = Clock::now();
        status = s.Connect("127.0.0.1", full.Port(), 300);
        took = ElapsedMs(start);
        if (status != Status::Ok) break;
    }
    EXPECT_EQ(status, Status::TimedOut);
    EXPECT_GE(took, 290);
    EXPECT_LT(took, 3000);
}

TEST(TcpSocket, RefusedConnectionLeavesNoSocketOpen) {
    // The listener goes out of scope at the end of the block, which leaves a port number that was
    // valid a moment ago and has no listener.
    uint16_t port;
    {
        Listener l;
        ASSERT_EQ(l.Listen("127.0.0.1", 0), Status::Ok);
        port = l.Port();
    }
    size_t before = OpenFds();
    Socket s;
    EXPECT_EQ(s.Connect("127.0.0.1", port, 1000), Status::Refused);
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(OpenFds(), before);
    uint8_t buffer[8];
    size_t got;
    EXPECT_EQ(s.Receive(buffer, got, 10), Status::Closed);
    EXPECT_EQ(s.Send(std::string_view("x"), 10), Status::Closed);
}

TEST(TcpSocket, SendingToAClosedPeerFailsWithoutKillingTheProgram) {
    Pair p;
    ASSERT_TRUE(p.Ok());
    p.server.Close();
    std::vector<uint8_t> chunk(64 * 1024, 'b');
    Status status = Status::Ok;
    // The first sends can succeed, because the kernel accepts bytes before it learns that the peer
    // is gone. Hence the loop, with a limit of 100 chunks.
    for (int i = 0; i < 100 && status == Status::Ok; ++i) status = p.client.Send(chunk, 500);
    EXPECT_EQ(status, Status::Closed);  // no SIGPIPE: the test is still running
}

}  // namespace
